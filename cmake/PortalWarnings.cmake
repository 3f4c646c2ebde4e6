# Strict warnings and the Qt string hygiene flags, applied per target with portal_strict(<target>).
#
# Warnings become errors only when PORTAL_WARNINGS_AS_ERRORS is ON (the `ci` and `fuzz` presets):
# a newer compiler's new warning must not stop a developer's or a user's build.
option(PORTAL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (-Werror, /WX)" OFF)

function(portal_strict target)
  if(MSVC)
    # /utf-8: the sources are UTF-8 (Spanish texts in u"" literals); without it MSVC reads them
    # in the local code page. /bigobj: test and coroutine-heavy files exceed the default limit.
    target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8 /Zc:__cplusplus /bigobj)
    if(PORTAL_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           # designated initializers leave the defaults on purpose
                                           -Wno-missing-field-initializers)
    if(PORTAL_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
endfunction()

# Install rules and the installer.
#
#   cmake --install <build> --prefix <dir> [--config Release]   puts the client in <dir>/bin
#   cpack --config <build>/CPackConfig.cmake [-C Release]       builds the package
#
# On Windows the installed folder is self-contained: windeployqt adds the Qt libraries and plugins
# the client uses, the other libraries it links (QtKeychain, QCoro, and what vcpkg built them
# with) are copied from where the build found them, and the Microsoft C++ runtime comes from
# InstallRequiredSystemLibraries. CPack then wraps that folder in an NSIS installer (a ZIP too; WiX
# on request: cpack -G WIX). Elsewhere the package is a plain archive of the same install.
# The demo server installs as its own component and never goes into the package.

include(GNUInstallDirs)

if(WIN32)
  # Windows finds a program's DLLs beside it: collect the ones the client needs (below).
  set(portal_runtime_set RUNTIME_DEPENDENCY_SET portal_runtime_deps)
endif()
install(TARGETS orvel-portal ${portal_runtime_set}
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT client
        BUNDLE DESTINATION . COMPONENT client)

if(WIN32)
  # Folders holding the DLLs of the libraries the client links, wherever they came from.
  set(portal_dll_dirs "")
  foreach(dep IN ITEMS Qt6::Core qt6keychain QCoro6::Core)
    foreach(prop IN ITEMS IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO
                          IMPORTED_LOCATION)
      get_target_property(location ${dep} ${prop})
      if(location)
        get_filename_component(dir "${location}" DIRECTORY)
        list(APPEND portal_dll_dirs "${dir}")
      endif()
    endforeach()
  endforeach()
  if(DEFINED VCPKG_INSTALLED_DIR AND DEFINED VCPKG_TARGET_TRIPLET)
    list(APPEND portal_dll_dirs "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin")
  endif()
  list(REMOVE_DUPLICATES portal_dll_dirs)

  install(RUNTIME_DEPENDENCY_SET portal_runtime_deps
          DESTINATION "${CMAKE_INSTALL_BINDIR}"
          COMPONENT client
          DIRECTORIES ${portal_dll_dirs}
          # The system's own libraries stay out of the package.
          PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
          POST_EXCLUDE_REGEXES ".*[/\\\\][Ss]ystem32[/\\\\].*" ".*[/\\\\][Ww]in[Ss]x[Ss][/\\\\].*")

  # windeployqt adds the Qt plugins (platform, styles, image formats, TLS) and Qt's own files.
  if(TARGET Qt6::windeployqt)
    set(portal_windeployqt "$<TARGET_FILE:Qt6::windeployqt>")
  else()
    find_program(portal_windeployqt_program windeployqt
                 HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/bin"
                       "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/tools/Qt6/bin")
    if(NOT portal_windeployqt_program)
      message(FATAL_ERROR "windeployqt not found: add the bin folder of your Qt to PATH")
    endif()
    set(portal_windeployqt "${portal_windeployqt_program}")
  endif()
  install(CODE "
    set(exe \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvel-portal>\")
    message(STATUS \"windeployqt: \${exe}\")
    execute_process(
      COMMAND \"${portal_windeployqt}\" $<IF:$<CONFIG:Debug>,--debug,--release>
              --no-translations --no-compiler-runtime --no-system-d3d-compiler --no-opengl-sw
              \"\${exe}\"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"windeployqt failed: \${result}\")
    endif()
  " COMPONENT client)

  set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT client)
  include(InstallRequiredSystemLibraries)
endif()

# Package
set(CPACK_PACKAGE_NAME "OrvelPortal")
set(CPACK_PACKAGE_VENDOR "${PORTAL_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${PORTAL_PRODUCT_NAME}")
# Start menu entry: executable name (without .exe) and the label.
set(CPACK_PACKAGE_EXECUTABLES "orvel-portal" "${PORTAL_PRODUCT_NAME}")
# Only the client's component goes into the package, as one piece (no component page).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};client;/")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\.git/" "/\\.cache/")

if(WIN32)
  set(CPACK_GENERATOR "NSIS;ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
  # NSIS wants native separators in its icon paths.
  file(TO_NATIVE_PATH "${PORTAL_ICON_FILE}" portal_icon_native)
  set(CPACK_NSIS_MUI_ICON "${portal_icon_native}")
  set(CPACK_NSIS_MUI_UNIICON "${portal_icon_native}")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\orvel-portal.exe")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # One key for every version, so that installing a new one offers to remove the old one first.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${CPACK_PACKAGE_NAME}")
  set(CPACK_NSIS_DISPLAY_NAME "${PORTAL_PRODUCT_NAME}")
  set(CPACK_NSIS_PACKAGE_NAME "${PORTAL_PRODUCT_NAME}")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MODIFY_PATH OFF)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN "orvel-portal.exe")
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # Keeps one entry in "Apps & features" across versions for WiX (an upgrade replaces the old one).
  set(CPACK_WIX_UPGRADE_GUID "CCA2FCAD-5B80-464F-B373-6235C6525C56")
  set(CPACK_WIX_PRODUCT_ICON "${PORTAL_ICON_FILE}")
  set(CPACK_WIX_PROGRAM_MENU_FOLDER "${PORTAL_PRODUCT_NAME}")
else()
  set(CPACK_GENERATOR "TGZ")
endif()

include(CPack)

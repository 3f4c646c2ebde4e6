# Renders the SVG artwork in assets/images/src to PNG at build time and embeds it.
#
#   include(cmake/PortalAssets.cmake)   # once, from the top-level CMakeLists
#   portal_add_images(<target>)         # in the directory that defines <target>
#
# The pictures end up in <target>'s resources as ":/assets/images/<name>.png".
# Alternatively portal_render_assets(<out_var>) renders them and sets <out_var>
# to a generated .qrc (prefix "/", alias "assets/images/<name>.png").
# portal_render_icon(<out_var>) renders the application icon (assets/images/src/orvel_icon.svg)
# into a multi-size Windows .ico and sets <out_var> to its path.

get_filename_component(PORTAL_ASSETS_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(PORTAL_ASSETS_SOURCE_DIR "${PORTAL_ASSETS_SOURCE_DIR}" CACHE INTERNAL "")

# name width height; "name@2x" is the same source drawn at twice the size for high-density
# screens (the screens pick it by device pixel ratio).
set(PORTAL_IMAGES
    orvel 500 200
    orvel@2x 1000 400
    fondo_login 1280 800
    portada_negra 1920 360
    fondo_textura 1920 1080
    fichas 540 540
    producto 540 540
    promo 540 540
    documentos 540 540
    no-image 500 500
    orvel_icon 256 256
    CACHE INTERNAL "")

# Defines the svg2png tool and one render rule per picture (only once per build tree);
# sets <out_var> to the list of PNG files.
function(_portal_render_images out_var)
  get_property(pngs GLOBAL PROPERTY PORTAL_IMAGES_PNGS)
  if(pngs)
    set(${out_var} "${pngs}" PARENT_SCOPE)
    return()
  endif()

  if(NOT TARGET svg2png)
    add_executable(svg2png "${PORTAL_ASSETS_SOURCE_DIR}/tools/svg2png/main.cpp")
    target_link_libraries(svg2png PRIVATE Qt6::Gui Qt6::Svg)
    if(COMMAND portal_strict)
      portal_strict(svg2png)
    endif()
  endif()

  set(src_dir "${PORTAL_ASSETS_SOURCE_DIR}/assets/images/src")
  set(out_dir "${CMAKE_BINARY_DIR}/assets/images")
  file(MAKE_DIRECTORY "${out_dir}")
  set(pngs "")
  set(images ${PORTAL_IMAGES})
  while(images)
    list(POP_FRONT images name width height)
    set(png "${out_dir}/${name}.png")
    string(REPLACE "@2x" "" source "${name}")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND svg2png "${src_dir}/${source}.svg" "${png}" ${width} ${height}
      DEPENDS "${src_dir}/${source}.svg" svg2png
      COMMENT "Rendering ${name}.png"
      VERBATIM)
    list(APPEND pngs "${png}")
  endwhile()

  add_custom_target(portal_images_png DEPENDS ${pngs})
  set_source_files_properties(${pngs} PROPERTIES GENERATED TRUE)
  set_property(GLOBAL PROPERTY PORTAL_IMAGES_PNGS "${pngs}")
  set(${out_var} "${pngs}" PARENT_SCOPE)
endfunction()

# Embeds the rendered pictures into <target> as ":/assets/images/<name>.png".
function(portal_add_images target)
  _portal_render_images(pngs)
  add_dependencies(${target} portal_images_png)
  qt_add_resources(${target} "portal_images"
    PREFIX "/"
    BASE "${CMAKE_BINARY_DIR}"
    FILES ${pngs})
endfunction()

# Renders the pictures and sets <out_var> to a .qrc listing them, for qt_add_resources()
# or AUTORCC. The target that uses the .qrc should depend on portal_images_png.
function(portal_render_assets out_var)
  _portal_render_images(pngs)
  set(entries "")
  foreach(png IN LISTS pngs)
    get_filename_component(file "${png}" NAME)
    string(APPEND entries "    <file alias=\"assets/images/${file}\">${png}</file>\n")
  endforeach()
  set(qrc "${CMAKE_BINARY_DIR}/assets/portal_images.qrc")
  file(CONFIGURE OUTPUT "${qrc}"
    CONTENT "<RCC>\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n"
    @ONLY)
  set(${out_var} "${qrc}" PARENT_SCOPE)
endfunction()

# Renders orvel_icon.svg into "<build>/assets/orvel-portal.ico" with the sizes Windows shows
# (title bar, taskbar, Explorer views, installer); sets <out_var> to the file. The target that
# uses it should depend on portal_icon_ico.
function(portal_render_icon out_var)
  set(ico "${CMAKE_BINARY_DIR}/assets/orvel-portal.ico")
  if(NOT TARGET portal_icon_ico)
    add_executable(svg2ico "${PORTAL_ASSETS_SOURCE_DIR}/tools/svg2ico/main.cpp")
    target_link_libraries(svg2ico PRIVATE Qt6::Gui Qt6::Svg)
    if(COMMAND portal_strict)
      portal_strict(svg2ico)
    endif()
    set(svg "${PORTAL_ASSETS_SOURCE_DIR}/assets/images/src/orvel_icon.svg")
    add_custom_command(
      OUTPUT "${ico}"
      COMMAND svg2ico "${svg}" "${ico}" 16 20 24 32 40 48 64 256
      DEPENDS "${svg}" svg2ico
      COMMENT "Rendering orvel-portal.ico"
      VERBATIM)
    add_custom_target(portal_icon_ico DEPENDS "${ico}")
    set_source_files_properties("${ico}" PROPERTIES GENERATED TRUE)
  endif()
  set(${out_var} "${ico}" PARENT_SCOPE)
endfunction()

# The installed layout of the app, which the build tree mirrors so that programs run from the build
# folder exactly as installed:
#
#   ${VURIZ_APP_DIR}              Vuriz.app: the host application's bundle; resource bundles that the
#                                 programs share (<Module>_<Module>.bundle) lie directly inside it
#   ${VURIZ_APP_FRAMEWORKS_DIR}   Vuriz.app/Frameworks: the shared libraries (libVurizLocalization.so.1)
#   ${VURIZ_APP_PLUGINS_DIR}      Vuriz.app/PlugIns: one <Name>.appex folder per app extension
#   ${VURIZ_APP_HELPERS_DIR}      Vuriz.app/Helpers: programs the others start (the vector renderer,
#                                 the account look-up)
#
# An app extension finds the shared resource bundles two folders above its .appex folder (the host
# application), so a bundle needs no copy inside each .appex; one that must live in the extension's
# own folder is placed there with DESTINATION. `cmake --install` copies what lies inside Vuriz.app to
# the same place under the install prefix: the resource bundles (vuriz_bundle_resources), the shared
# library and the programs with what the build places beside them (vuriz_install_app_program), so the
# installed app is the build's Vuriz.app file for file (install-check/ checks it).
set(VURIZ_APP_DIR "${CMAKE_BINARY_DIR}/Vuriz.app")
set(VURIZ_APP_FRAMEWORKS_DIR "${VURIZ_APP_DIR}/Frameworks")
set(VURIZ_APP_PLUGINS_DIR "${VURIZ_APP_DIR}/PlugIns")
set(VURIZ_APP_HELPERS_DIR "${VURIZ_APP_DIR}/Helpers")

# vuriz_install_app_program(<target> [FILES <name>...] [DIRECTORIES <name>...])
#
# Installs the program <target>, built in a folder inside Vuriz.app (its RUNTIME_OUTPUT_DIRECTORY), to
# the same folder under the install prefix, with the files and folders the build places beside it
# (names in that folder: an extension's Info.plist and asset catalogue, a bundle copied there). The
# program is built with its installed run path (its BUILD_RPATH, relative to its own folder:
# $ORIGIN/...), and only that, so the install has nothing to rewrite: installed, it loads the installed
# app's libraries, never a build folder's. (Left to rewrite it, CMake pads the build's run path with an
# empty entry, which the loader takes for the working folder.)
#   vuriz_install_app_program(VurizWidgetExtensionProgram FILES Info.plist DIRECTORIES Assets)
function(vuriz_install_app_program target)
  cmake_parse_arguments(P "" "" "FILES;DIRECTORIES" ${ARGN})
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  file(RELATIVE_PATH inside "${CMAKE_BINARY_DIR}" "${folder}")
  if(NOT inside MATCHES "^Vuriz\\.app(/|$)")
    message(FATAL_ERROR "${target} is built in ${folder}, outside ${VURIZ_APP_DIR}: it is not part of the app")
  endif()
  get_target_property(run_path ${target} BUILD_RPATH)
  if(run_path)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${run_path}" BUILD_WITH_INSTALL_RPATH ON)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION "${inside}")
  foreach(name IN LISTS P_FILES)
    install(FILES "${folder}/${name}" DESTINATION "${inside}")
  endforeach()
  foreach(name IN LISTS P_DIRECTORIES)
    install(DIRECTORY "${folder}/${name}" DESTINATION "${inside}" USE_SOURCE_PERMISSIONS)
  endforeach()
endfunction()

# vuriz_helpers_beside(<target>): a program that does not run from the app's folders (a test
# program, a benchmark, a fuzz target) finds the programs of the app's Helpers folder (the renderers
# of SVG documents and of vector animations, the account look-up) through links beside it (the
# programs look beside the running program, then in the app's Helpers folder:
# Foundation/HelperProgram.h). vuriz_helper_beside(<target> <helper>) places one of them.
function(vuriz_helper_beside target helper)
  add_dependencies(${target} ${helper})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E create_symlink "$<TARGET_FILE:${helper}>" "$<TARGET_FILE_DIR:${target}>/${helper}"
    VERBATIM)
endfunction()

function(vuriz_helpers_beside target)
  vuriz_helper_beside(${target} VurizVectorRenderer)
  vuriz_helper_beside(${target} VurizAnimationRenderer)
  vuriz_helper_beside(${target} VurizAccountLookup)
endfunction()

# vuriz_bundle_resources(<target> <bundle name> <source folder>
#   [DESTINATION <folder>]   the folder that receives "<bundle name>.bundle" (default: ${VURIZ_APP_DIR})
#   [FILES <file>...]        files of the source folder to copy, relative to it (default: all of it)
#   [COMPILE_WITH <program>]) a program target run on the bundle folder once its files are placed
#                            (it writes derived files beside them, e.g. compiled string tables)
#
# Assembles "<DESTINATION>/<bundle name>.bundle" from the source folder, again whenever one of its
# files changes, before <target> is built. A bundle may be placed in several destinations (the
# installed layout, beside a test program) with one call each.
#   vuriz_bundle_resources(VurizLocalization VurizLocalization_VurizLocalization
#                          "${CMAKE_CURRENT_SOURCE_DIR}/resources")
function(vuriz_bundle_resources target name source)
  cmake_parse_arguments(B "" "DESTINATION;COMPILE_WITH" "FILES" ${ARGN})
  if(NOT B_DESTINATION)
    set(B_DESTINATION "${VURIZ_APP_DIR}")
  endif()
  set(bundle "${B_DESTINATION}/${name}.bundle")
  if(B_FILES)
    set(inputs "")
    foreach(file IN LISTS B_FILES)
      list(APPEND inputs "${source}/${file}")
    endforeach()
    set(copy "${CMAKE_COMMAND}" -E copy ${inputs} "${bundle}")
  else()
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${source}/*")
    set(copy "${CMAKE_COMMAND}" -E copy_directory "${source}" "${bundle}")
  endif()
  set(compile "")
  if(B_COMPILE_WITH)
    set(compile COMMAND "$<TARGET_FILE:${B_COMPILE_WITH}>" "${bundle}")
    list(APPEND inputs ${B_COMPILE_WITH})
  endif()
  string(MD5 tag "${bundle}")
  string(SUBSTRING "${tag}" 0 8 tag)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}-${tag}.bundle.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${bundle}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${bundle}"
    COMMAND ${copy}
    ${compile}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${inputs}
    COMMENT "Placing ${name}.bundle in ${B_DESTINATION}"
    VERBATIM)
  add_custom_target(${target}_${name}_${tag} DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_${name}_${tag})
  file(RELATIVE_PATH inside "${CMAKE_BINARY_DIR}" "${B_DESTINATION}")
  if(inside MATCHES "^Vuriz\\.app(/|$)")
    install(DIRECTORY "${bundle}" DESTINATION "${inside}")
  endif()
endfunction()

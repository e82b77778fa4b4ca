# calvo_layer(<library> FOLDER <folder under src/> [DEPENDS <libraries>...]
#             [SOURCES <files>...])
#
# One library per folder of src/. DEPENDS are the libraries of the layers
# below, linked PUBLIC. Each library has an include root of its own in the
# build tree that holds only the headers of its folder (a symbolic link to
# each), so a file sees the headers of its own folder and of the libraries
# it links, and an include against the layer direction is "file not found".
# Every folder is a sibling under src/ (no layer nests in another), so a
# root never holds another layer's headers. The headers are listed again
# whenever the folder changes, so a new header is seen at the next build. A
# folder whose sources are still to come gets an interface library, so the
# next layer can already link it.
function(calvo_layer name)
  cmake_parse_arguments(LAYER "" "FOLDER" "DEPENDS;SOURCES" ${ARGN})
  if(NOT LAYER_FOLDER)
    message(FATAL_ERROR "calvo_layer(${name}): FOLDER is required")
  endif()
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/${LAYER_FOLDER} ABSOLUTE)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${LAYER_FOLDER})
  file(GLOB headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*.h)
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${folder}/${header} ${root}/${LAYER_FOLDER}/${header} SYMBOLIC)
  endforeach()
  if(LAYER_SOURCES)
    add_library(${name} STATIC ${LAYER_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${root})
  target_link_libraries(${name} ${scope} ${LAYER_DEPENDS})
endfunction()

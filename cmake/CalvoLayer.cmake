# calvo_layer(<library> FOLDER <folder under src/> [DEPENDS <libraries>...]
#             [SOURCES <files>...])
#
# One library per folder of src/. DEPENDS are the libraries of the layers
# below, linked PUBLIC so that a library sees exactly its own folder and the
# folders under it. A folder whose sources are still to come gets an
# interface library, so the next layer can already link it.
function(calvo_layer name)
  cmake_parse_arguments(LAYER "" "FOLDER" "DEPENDS;SOURCES" ${ARGN})
  if(NOT LAYER_FOLDER)
    message(FATAL_ERROR "calvo_layer(${name}): FOLDER is required")
  endif()
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src)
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

# Checks the build's own dependency graph: no library in LIBRARIES reaches,
# through any chain of links (public or private), a node whose label matches
# one of FORBIDDEN (regular expressions).
#
#   cmake -DSOURCE=<source dir> -DSCRATCH=<empty dir> -DLIBRARIES="a;b"
#         -DFORBIDDEN="^calvo_screen$;curses" -P check-layer-graph.cmake
#     configures SOURCE in SCRATCH with --graphviz and reads that graph;
#   cmake -DGRAPH=<file.dot> ... -P check-layer-graph.cmake
#     reads a graph already written (the self-test plants one).
cmake_minimum_required(VERSION 3.20)

if(DEFINED SOURCE)
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  set(GRAPH ${SCRATCH}/graph/layers.dot)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -DCALVODIR_TESTS=OFF
            -DCALVODIR_BENCH=OFF --graphviz=${GRAPH}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the graph could not be made: ${errors}")
  endif()
endif()

file(STRINGS ${GRAPH} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*\"(node[0-9]+)\" \\[ label = \"([^\"]*)\"")
    set(label_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    list(APPEND nodes ${CMAKE_MATCH_1})
  elseif(line MATCHES "^[ \t]*\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
    list(APPEND links_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

# Walks the graph from one library, each node with the chain that reached it.
function(check_reach library)
  set(start "")
  foreach(node IN LISTS nodes)
    if(label_${node} STREQUAL library)
      set(start ${node})
    endif()
  endforeach()
  if(NOT start)
    message(FATAL_ERROR "${library} is not in the graph ${GRAPH}")
  endif()
  set(seen ${start})
  set(queue ${start})
  set(chain_${start} "${library}")
  while(queue)
    list(POP_FRONT queue node)
    foreach(next IN LISTS links_${node})
      if(next IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${next})
      list(APPEND queue ${next})
      set(chain_${next} "${chain_${node}} -> ${label_${next}}")
      foreach(pattern IN LISTS FORBIDDEN)
        if(label_${next} MATCHES "${pattern}")
          message(NOTICE "${library} reaches ${label_${next}}: ${chain_${next}}")
          message(FATAL_ERROR "a library reaches what it must not link")
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(LENGTH seen count)
  message(STATUS "${library} reaches ${count} nodes, none of them forbidden")
endfunction()

foreach(library IN LISTS LIBRARIES)
  check_reach(${library})
endforeach()

# The layers' links, read from cmake/layers.txt: a folder's library links the libraries of the
# folders it may include (platform/x/y is platform_x_y), so what the include check allows and
# what links are one table. The layers SDL2 brings are skipped in a build without it; any other
# missing library is a fault of the order the folders are added in.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt layer_rows REGEX "^[a-z/]+:")

function(link_layers target folder)
  foreach(row IN LISTS layer_rows)
    if(row MATCHES "^${folder}:(.*)$")
      separate_arguments(layers UNIX_COMMAND "${CMAKE_MATCH_1}")
      foreach(layer IN LISTS layers)
        string(REPLACE "/" "_" library ${layer})
        if(TARGET ${library})
          target_link_libraries(${target} PUBLIC ${library})
        elseif(DADODEZI_WITH_WINDOW OR NOT layer MATCHES "^platform/(sdl|window|sound)$")
          message(FATAL_ERROR "${folder} links ${layer}, which is not defined before it")
        endif()
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${folder} has no row in cmake/layers.txt")
endfunction()

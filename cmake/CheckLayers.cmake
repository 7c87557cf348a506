# Refuses an include of a higher layer. Run as a script:
#   cmake -DSOURCE_DIR=<dir with the layer folders> -DLAYERS=a,b,c [-DSTAMP=<file>] -P CheckLayers.cmake
# LAYERS lists the folders from the bottom up (commas or semicolons); a file of a folder may include
# headers of its own folder and of the folders listed before it. Every folder
# of SOURCE_DIR must be listed, so a new folder cannot slip past the order.
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR and LAYERS are required")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" LAYERS "${LAYERS}")

set(rank 0)
foreach(layer IN LISTS LAYERS)
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT DEFINED rank_${folder})
    string(APPEND problems "  src/${folder}/ is not in the layer order\n")
  endif()
endforeach()

foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.hpp ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
      if(target MATCHES "\\.\\./")
        string(APPEND problems "  src/${file}: #include \"${target}\" leaves its folder by a relative path\n")
      elseif(target MATCHES "^([^/]+)/")
        set(used ${CMAKE_MATCH_1})
        if(DEFINED rank_${used} AND rank_${used} GREATER rank_${layer})
          string(APPEND problems
                 "  src/${file}: #include \"${target}\": ${layer}/ may not include ${used}/, a higher layer\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" " < " order "${LAYERS}")
  message(FATAL_ERROR "Layer order violated (${order}):\n${problems}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()

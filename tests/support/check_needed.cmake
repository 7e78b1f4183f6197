# Fails when the library's direct dependencies (its NEEDED entries) name any of the
# forbidden libraries (each a prefix of a file name, such as libcups).
# Run as: cmake -DLIBRARY=path "-DFORBIDDEN=prefix;prefix;..." -P check_needed.cmake
execute_process(COMMAND readelf -d ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${listing}")
if(NOT entries)
  message(FATAL_ERROR "${LIBRARY} lists no NEEDED entries: not a dynamic library?")
endif()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" needed "${entry}")
  foreach(prefix IN LISTS FORBIDDEN)
    string(FIND "${needed}" "${prefix}" at)
    if(at EQUAL 0)
      message(FATAL_ERROR "${LIBRARY} needs ${needed} at start; it is to be bound through a module")
    endif()
  endforeach()
endforeach()

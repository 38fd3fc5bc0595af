# SPDX-License-Identifier: Apache-2.0
# Builds the distribution package from the staged files: programs and modules stripped, data as
# they are, all flat in one folder, packed by a stripped copy of the unpacker.
#   cmake -DPACKER=... -DSTRIP=... -DFLAT=folder -DOUTPUT=package
#         -DPROGRAMS=a|b|... -DDATA=c|d|... -P makepackage.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" data "${DATA}")
file(REMOVE_RECURSE ${FLAT})
file(MAKE_DIRECTORY ${FLAT})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

set(packed)
foreach(file IN LISTS programs)
  get_filename_component(name ${file} NAME)
  run(${STRIP} --strip-unneeded -o ${FLAT}/${name} ${file})
  list(APPEND packed ${FLAT}/${name})
endforeach()
foreach(file IN LISTS data)
  get_filename_component(name ${file} NAME)
  file(COPY ${file} DESTINATION ${FLAT} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
       WORLD_READ)
  list(APPEND packed ${FLAT}/${name})
endforeach()
run(${STRIP} --strip-unneeded -o ${FLAT}.packer ${PACKER})
run(${FLAT}.packer pack ${OUTPUT} ${packed})
file(REMOVE ${FLAT}.packer)

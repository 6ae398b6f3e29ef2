# Installs the build, checks that nothing installed names the source or
# build tree, then configures, builds and runs the client against the
# installed copy only.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

set(prefix ${ORV_WORK_DIR}/prefix)
file(REMOVE_RECURSE ${ORV_WORK_DIR})
file(MAKE_DIRECTORY ${ORV_WORK_DIR})
run(${CMAKE_COMMAND} --install ${ORV_BUILD_DIR} --prefix ${prefix})

# Relocatable: no installed file, text or binary, names the trees it came from.
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${prefix}/*)
foreach(file IN LISTS installed)
    file(STRINGS ${file} hits REGEX "(${ORV_SOURCE_DIR}|${ORV_BUILD_DIR})")
    if(hits)
        list(GET hits 0 hit)
        message(FATAL_ERROR "${file} names the build: ${hit}")
    endif()
endforeach()

# Every installed header compiles on its own, with the installed ones only.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/OrvCommon ${prefix}/include/OrvCommon/*.h)
list(SORT headers)
set(includes "")
foreach(header IN LISTS headers)
    string(APPEND includes "#include <${header}>\n")
endforeach()
file(WRITE ${ORV_WORK_DIR}/client-src/allheaders.cpp "${includes}")

run(${CMAKE_COMMAND} -S ${ORV_CLIENT_DIR} -B ${ORV_WORK_DIR}/client -G "${ORV_GENERATOR}"
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
    -DORV_ALL_HEADERS=${ORV_WORK_DIR}/client-src/allheaders.cpp)
run(${CMAKE_COMMAND} --build ${ORV_WORK_DIR}/client)
run(${ORV_WORK_DIR}/client/orvclient)

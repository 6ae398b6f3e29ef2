# Shared build helpers: warnings, stand-in libraries and tests.

function(orv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Adds every direct subfolder of DIR that has a CMakeLists.txt, so a new
# subsystem or stand-in only needs its own folder.
macro(orv_add_subdirectories dir)
    file(GLOB _orv_children LIST_DIRECTORIES true CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT _orv_children)
    foreach(_orv_child IN LISTS _orv_children)
        if(IS_DIRECTORY ${_orv_child} AND EXISTS ${_orv_child}/CMakeLists.txt)
            add_subdirectory(${_orv_child})
        endif()
    endforeach()
endmacro()

# orv_add_platform_library(NAME [LIBS ...] [SOURCES ...])
# A stand-in for one outside library, made of every .h, .cpp and .qrc file
# in its folder (plus any SOURCES given). Shared, so its singletons exist
# once per process as they do in the client. Its headers are included by
# bare name, exactly as the client's headers would be.
function(orv_add_platform_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    file(GLOB own_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} SHARED ${own_sources} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    orv_warnings(${name})
endfunction()

# orv_add_test(NAME SOURCES ... LABELS ... [LIBS ...] [XVFB] [WEBENGINE])
# One Qt Test executable registered with CTest. Widgets run on the
# offscreen platform; XVFB tests need a real X server and share one
# display lock so parallel runs never race for a display number.
function(orv_add_test name)
    cmake_parse_arguments(ARG "XVFB;WEBENGINE" "TIMEOUT" "SOURCES;LABELS;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE OrvTestSupport Qt5::Test ${ARG_LIBS})
    orv_warnings(${name})
    if(ARG_XVFB)
        add_test(NAME ${name}
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>)
        set(platform xcb)
        set_property(TEST ${name} PROPERTY RESOURCE_LOCK xvfb)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(platform offscreen)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(env
        QT_QPA_PLATFORM=${platform}
        QT_QUICK_BACKEND=software
        QT_LOGGING_RULES=qt.qpa.*=false
        ORV_TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/data
        ORV_TEST_BUILD_DIR=${CMAKE_BINARY_DIR}
        LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:fast_unwind_on_malloc=0
        TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/tsan.supp)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}"
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Shared build helpers: warnings, stand-in libraries and tests.

function(orv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Ninja's automoc rule reruns only when a file it scanned last time
# changes, so a header added to an existing target (a new folder, a globbed
# file) would get no moc. The target therefore carries a header listing its
# sources, rewritten only when that list changes: automoc scans it, and its
# change makes automoc run again.
function(orv_autogen_tracks_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(stamp ${binary_dir}/${target}_sources_stamp.h)
    list(REMOVE_ITEM sources ${stamp})
    string(REPLACE ";" "\n// " text "${sources}")
    file(CONFIGURE OUTPUT ${stamp} CONTENT "// ${text}\n")
    target_sources(${target} PRIVATE ${stamp})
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
    orv_autogen_tracks_sources(${name})
endfunction()

# Short video clips made by the ffmpeg tool at build time, for the tests
# and the sample host; media files are never committed. Each is 160x120
# at 10 frames a second with a keyframe every 5 frames, so cuts by stream
# copy land within half a second of where they were asked for.
#   red, blue, green   1 s of one colour, H.264 with AAC sound
#   large              1 s red at 320x240 (does not merge with the others)
#   silent             1 s red without sound
#   ramp               2 s without sound, frame N has the luma 16 + 10*N
#   tone               1 s of sound only (AAC), no picture
#   lecture            6 s of a moving test picture at 320x180 with sound,
#                      for the sample host's micro-lecture
#   corrupt            the first 4 KiB of red: its index is missing, so it
#                      does not open
set(ORV_SAMPLE_MEDIA_DIR ${CMAKE_BINARY_DIR}/media)
function(orv_add_sample_media)
    find_program(FFMPEG_EXECUTABLE ffmpeg REQUIRED)
    set(video -c:v libx264 -preset veryfast -g 5 -pix_fmt yuv420p)
    set(sound -c:a aac -b:a 64k -shortest)
    set(clips red blue green large silent ramp tone lecture)
    set(red_args -f lavfi -i color=c=red:s=160x120:r=10:d=1
        -f lavfi -i sine=frequency=440:duration=1 ${video} ${sound})
    set(blue_args -f lavfi -i color=c=blue:s=160x120:r=10:d=1
        -f lavfi -i sine=frequency=660:duration=1 ${video} ${sound})
    set(green_args -f lavfi -i color=c=green:s=160x120:r=10:d=1
        -f lavfi -i sine=frequency=880:duration=1 ${video} ${sound})
    set(large_args -f lavfi -i color=c=red:s=320x240:r=10:d=1
        -f lavfi -i sine=frequency=440:duration=1 ${video} ${sound})
    set(silent_args -f lavfi -i color=c=red:s=160x120:r=10:d=1 ${video})
    set(ramp_args -f lavfi -i nullsrc=s=160x120:r=10:d=2,geq=lum='16+N*10':cb=128:cr=128
        ${video} -qp 4)
    set(tone_args -f lavfi -i sine=frequency=440:duration=1 ${sound})
    set(lecture_args -f lavfi -i testsrc2=s=320x180:r=10:d=6
        -f lavfi -i sine=frequency=330:duration=6 ${video} ${sound})
    set(outputs)
    foreach(clip IN LISTS clips)
        set(out ${ORV_SAMPLE_MEDIA_DIR}/${clip}.mp4)
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ORV_SAMPLE_MEDIA_DIR}
            COMMAND ${FFMPEG_EXECUTABLE} -nostdin -v error -y ${${clip}_args} ${out}
            COMMENT "Making the sample clip ${clip}.mp4"
            VERBATIM)
        list(APPEND outputs ${out})
    endforeach()
    set(corrupt ${ORV_SAMPLE_MEDIA_DIR}/corrupt.mp4)
    add_custom_command(OUTPUT ${corrupt}
        COMMAND head -c 4096 ${ORV_SAMPLE_MEDIA_DIR}/red.mp4 > ${corrupt}
        DEPENDS ${ORV_SAMPLE_MEDIA_DIR}/red.mp4
        COMMENT "Making the sample clip corrupt.mp4"
        VERBATIM)
    list(APPEND outputs ${corrupt})
    add_custom_target(OrvSampleMedia DEPENDS ${outputs})
endfunction()

# orv_add_test(NAME SOURCES ... LABELS ... [LIBS ...] [XVFB] [WEBENGINE] [MEDIA])
# One Qt Test executable registered with CTest. Widgets run on the
# offscreen platform; XVFB tests need a real X server and share one
# display lock so parallel runs never race for a display number. MEDIA
# tests read the sample clips (OrvTest::mediaPath).
function(orv_add_test name)
    cmake_parse_arguments(ARG "XVFB;WEBENGINE;MEDIA" "TIMEOUT" "SOURCES;LABELS;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE OrvTestSupport Qt5::Test ${ARG_LIBS})
    orv_warnings(${name})
    if(ARG_MEDIA)
        add_dependencies(${name} OrvSampleMedia)
    endif()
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
        ORV_TEST_MEDIA_DIR=${ORV_SAMPLE_MEDIA_DIR}
        LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:fast_unwind_on_malloc=0
        # Debian's Qt is not instrumented: what it does inside its own locks
        # (queued events, its network and D-Bus threads) would look racy.
        # Races between our own accesses are still reported.
        TSAN_OPTIONS=halt_on_error=1:ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/tsan.supp)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}"
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Installing the library, its stand-ins and the CMake package a client
# finds with find_package(OrvCommon). Called once, at the end of the top
# CMakeLists, when every target exists: a library or stand-in added later
# is installed without a change here.
#
# Components: "OrvCommon" and one per stand-in (named after its target)
# hold the shared libraries; "<name>-dev" their headers; "OrvCommon-dev"
# also the CMake package; "OrvTranslations" the English catalogues. A
# client that brings the client's real libraries installs only OrvCommon
# and OrvCommon-dev.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORV_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/OrvCommon)
set(ORV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvCommon)

# Every library target made in dir or below it.
function(_orv_library_targets dir out)
    set(found)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(SHARED|STATIC|INTERFACE)_LIBRARY$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _orv_library_targets(${subdir} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Include folders inside the source or build tree hold only while building;
# an installed target looks in installed instead.
function(_orv_relocate_includes target installed)
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT dirs)
        return()
    endif()
    set(relocated)
    foreach(dir IN LISTS dirs)
        string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/" in_source)
        string(FIND "${dir}/" "${PROJECT_BINARY_DIR}/" in_build)
        if(in_source EQUAL 0 OR in_build EQUAL 0)
            list(APPEND relocated "$<BUILD_INTERFACE:${dir}>")
        else()
            list(APPEND relocated "${dir}")
        endif()
    endforeach()
    list(APPEND relocated "$<INSTALL_INTERFACE:${installed}>")
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${relocated}")
endfunction()

# The Qt modules, and the other packages, the exported targets link.
function(_orv_collect_dependencies targets qt_out other_out)
    set(qt)
    set(other)
    foreach(target IN LISTS targets)
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            if(link MATCHES "^Qt5::(.+)$")
                list(APPEND qt ${CMAKE_MATCH_1})
            elseif(link MATCHES "^(KF5::ItemModels|ZXing::ZXing|Threads::Threads|PkgConfig::FFMPEG|PkgConfig::QRENCODE)$")
                list(APPEND other ${link})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES qt)
    list(REMOVE_DUPLICATES other)
    set(${qt_out} ${qt} PARENT_SCOPE)
    set(${other_out} ${other} PARENT_SCOPE)
endfunction()

function(orv_install_everything)
    _orv_library_targets(${PROJECT_SOURCE_DIR}/platform stand_ins)
    set(exported OrvCommon ${stand_ins})

    # Installed binaries name their sources relative to the tree, not by
    # the folders they happened to be built in (debug info, log contexts).
    foreach(target IN LISTS exported)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            target_compile_options(${target} PRIVATE
                -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                -ffile-prefix-map=${PROJECT_BINARY_DIR}/=
                -fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)
        endif()
    endforeach()

    foreach(target IN LISTS stand_ins)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
        _orv_relocate_includes(${target} ${ORV_INSTALL_INCLUDEDIR}/${folder})
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
        endif()
        install(TARGETS ${target} EXPORT OrvCommonTargets
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${target}
                NAMELINK_COMPONENT ${target}-dev
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${target}-dev)
        # Headers in subfolders keep them ("orv_async/future.h").
        install(DIRECTORY ${dir}/ DESTINATION ${ORV_INSTALL_INCLUDEDIR}/${folder}
            COMPONENT ${target}-dev
            FILES_MATCHING PATTERN "*.h"
            PATTERN "*_p.h" EXCLUDE)
        list(APPEND components ${target})
    endforeach()

    _orv_relocate_includes(OrvCommon ${ORV_INSTALL_INCLUDEDIR})
    set_target_properties(OrvCommon PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS OrvCommon EXPORT OrvCommonTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT OrvCommon
            NAMELINK_COMPONENT OrvCommon-dev)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${ORV_INSTALL_INCLUDEDIR}
        COMPONENT OrvCommon-dev
        FILES_MATCHING PATTERN "*.h"
        PATTERN "*_p.h" EXCLUDE
        PATTERN "resources" EXCLUDE)
    install(FILES ${PROJECT_BINARY_DIR}/src/orvcommon_export.h
        DESTINATION ${ORV_INSTALL_INCLUDEDIR} COMPONENT OrvCommon-dev)

    # The catalogues are built into the translations stand-in; installed as
    # files too, for a client that loads its own.
    if(TARGET OrvTranslations)
        get_target_property(sources OrvTranslations SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.qm$")
        install(FILES ${sources} DESTINATION ${CMAKE_INSTALL_DATADIR}/OrvCommon/translations
            COMPONENT OrvTranslations)
    endif()

    _orv_collect_dependencies("${exported}" ORV_QT_COMPONENTS ORV_OTHER_DEPENDENCIES)
    install(EXPORT OrvCommonTargets NAMESPACE OrvCommon:: DESTINATION ${ORV_INSTALL_CMAKEDIR}
        COMPONENT OrvCommon-dev)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvCommonConfig.cmake.in
        ${PROJECT_BINARY_DIR}/OrvCommonConfig.cmake
        INSTALL_DESTINATION ${ORV_INSTALL_CMAKEDIR})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvCommonConfigVersion.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/OrvCommonConfig.cmake
        ${PROJECT_BINARY_DIR}/OrvCommonConfigVersion.cmake
        DESTINATION ${ORV_INSTALL_CMAKEDIR} COMPONENT OrvCommon-dev)

    _orv_package(${components})
endfunction()

# Two Debian packages: the shared libraries and catalogues, and the
# headers with the CMake package.
function(_orv_package)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME orvcommon)
    set(CPACK_PACKAGE_VENDOR "OrvCommon developers")
    set(CPACK_PACKAGE_CONTACT "OrvCommon developers <orvcommon@localhost>")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "Shared Qt widget library of a classroom client's messaging module")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME orvcommon)
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_DEV_PACKAGE_NAME orvcommon-dev)
    set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
    # What a client needs to build against the headers: the -dev packages
    # scripts/setup.sh installs for the library itself.
    set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
        "orvcommon (= ${PROJECT_VERSION}), qtbase5-dev, libqt5svg5-dev, qtpdf5-dev, libkf5itemmodels-dev, qtwebengine5-dev, libqt5webchannel5-dev, qtmultimedia5-dev, libavformat-dev, libavcodec-dev, libswscale-dev, libavutil-dev, libqrencode-dev, libzxing-dev, pkg-config")
    set(CPACK_COMPONENTS_ALL OrvCommon OrvCommon-dev OrvTranslations)
    foreach(component IN LISTS ARGN)
        list(APPEND CPACK_COMPONENTS_ALL ${component} ${component}-dev)
    endforeach()
    include(CPack)
    cpack_add_component_group(runtime)
    cpack_add_component_group(dev)
    foreach(component IN LISTS CPACK_COMPONENTS_ALL)
        if(component MATCHES "-dev$")
            cpack_add_component(${component} GROUP dev)
        else()
            cpack_add_component(${component} GROUP runtime)
        endif()
    endforeach()
endfunction()

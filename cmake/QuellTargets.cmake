# Helpers that keep each folder's CMakeLists.txt to a few lines.

include(GoogleTest)

# quell_library(NAME [OBJECTS] [LINKS targets...] [PRIVATE_LINKS targets...])
# A static library, quell_NAME, of every .cpp below the calling folder but those below a
# subfolder with a CMakeLists.txt of its own, which makes its own library (an interface
# library while the folder has none yet). Headers are included from src/ as
# "folder/Header.h". LINKS are the libraries its headers expose; PRIVATE_LINKS those only
# its sources use.
# OBJECTS: the folder's object files go onto the link line of every program that links
# quell_NAME, ahead of all libraries, whatever the order of the libraries: for definitions
# that a library below refers to and leaves to the program to choose (the world's classes
# name their drawing in their virtual tables; a program links the GL drawing or none).
function(quell_library name)
    cmake_parse_arguments(ARG "OBJECTS" "" "LINKS;PRIVATE_LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file ${own_lists})
        get_filename_component(subfolder ${list_file} DIRECTORY)
        foreach(source ${sources})
            string(FIND "${source}" "${subfolder}/" at)
            if(at EQUAL 0)
                list(REMOVE_ITEM sources ${source})
            endif()
        endforeach()
    endforeach()
    if(sources AND ARG_OBJECTS)
        add_library(quell_${name}_objects OBJECT ${sources})
        target_include_directories(quell_${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(quell_${name}_objects PUBLIC ${ARG_LINKS})
        if(ARG_PRIVATE_LINKS)
            target_link_libraries(quell_${name}_objects PRIVATE ${ARG_PRIVATE_LINKS})
        endif()
        add_library(quell_${name} INTERFACE)
        target_link_libraries(quell_${name} INTERFACE quell_${name}_objects
                              $<TARGET_OBJECTS:quell_${name}_objects>)
    elseif(sources)
        add_library(quell_${name} STATIC ${sources})
        target_include_directories(quell_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(quell_${name} PUBLIC ${ARG_LINKS})
        if(ARG_PRIVATE_LINKS)
            target_link_libraries(quell_${name} PRIVATE ${ARG_PRIVATE_LINKS})
        endif()
    else()
        add_library(quell_${name} INTERFACE)
        target_include_directories(quell_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(quell_${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()

# Sanitizer settings for every test: halt on the first report, and the suppressions of
# leaks inside system libraries (Mesa, SDL) that are not ours.
set(QUELL_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")

# quell_tests(NAME [FOLDER dir] [LINKS targets...] [LABELS labels...] [ENVIRONMENT k=v...]
#             [TIMEOUT seconds])
# A GoogleTest program of every .cpp in FOLDER (default: the calling folder), whose cases
# become CTest entries with the given labels. Nothing is made while the folder has no
# sources. Every test process runs with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME in a fresh
# folder.
function(quell_tests name)
    cmake_parse_arguments(ARG "" "FOLDER;TIMEOUT" "LINKS;LABELS;ENVIRONMENT" ${ARGN})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_FOLDER)
        set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${folder})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} quell_testmain GTest::gtest
                          GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_PREFIX "${name}."
        TEST_LIST ${name}_TESTS)
    # The discovery script flattens list-valued properties, so labels and environment are
    # set by a script of our own that CTest reads after the discovered tests.
    # A test on an X server of its own keeps that server, software GL and the program's
    # threads busy: it counts for several processors, so that a parallel run does not
    # starve the input and drawing it waits for.
    # A whole program adds its own windows, loops and network threads: it counts for more.
    set(processors 1)
    if(ARG_LABELS MATCHES "program")
        set(processors 5)
    elseif(ARG_LABELS MATCHES "display")
        set(processors 3)
    endif()
    set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${properties_file}
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
        "    LABELS \"${ARG_LABELS}\"\n"
        "    TIMEOUT ${ARG_TIMEOUT}\n"
        "    PROCESSORS ${processors}\n"
        "    ENVIRONMENT \"${QUELL_SANITIZER_ENVIRONMENT};${ARG_ENVIRONMENT}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# quell_forbid_links(TARGETS targets... FORBIDDEN targets...)
# Stops the configuration when a library of TARGETS has one of the FORBIDDEN targets, or a
# GL, GLU or OSMesa library by file or name, anywhere in its link closure: the world and the
# driver link no GL, so that a program that only steps them needs no display. A link behind
# a generator expression counts as a link.
function(quell_forbid_links)
    cmake_parse_arguments(ARG "" "" "TARGETS;FORBIDDEN" ${ARGN})
    set(gl_library_pattern "(^|[/:-])(lib)?(l)?(GL|GLU|GLX|OpenGL|OSMesa)([.]so.*|[.]a)?$")
    foreach(start ${ARG_TARGETS})
        set(pending ${start})
        set(seen ${start})
        while(pending)
            list(POP_FRONT pending current)
            get_target_property(links ${current} LINK_LIBRARIES)
            get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
            set(items "")
            foreach(list_value "${links}" "${interface_links}")
                if(NOT list_value MATCHES "-NOTFOUND$")
                    # Every name inside a generator expression, split from its operators.
                    string(REGEX REPLACE "\\$<[A-Za-z_]+:" ";" list_value "${list_value}")
                    string(REGEX REPLACE "[>,]" ";" list_value "${list_value}")
                    list(APPEND items ${list_value})
                endif()
            endforeach()
            foreach(item ${items})
                if(item IN_LIST ARG_FORBIDDEN OR item MATCHES "${gl_library_pattern}")
                    message(FATAL_ERROR "${start} must link no GL, but ${current} links ${item}")
                endif()
                if(TARGET ${item} AND NOT item IN_LIST seen)
                    list(APPEND seen ${item})
                    list(APPEND pending ${item})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

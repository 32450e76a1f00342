# cmake -DPROGRAMS=<program;...> -P headless-links.cmake
# Fails when one of the programs, or a shared library it loads, needs GL, GLU, GLX, OpenGL
# or OSMesa: the programs that only step the world and the driver must run with no display
# and no GL driver at all.
if(NOT PROGRAMS)
    message(FATAL_ERROR "headless-links: no PROGRAMS given")
endif()
set(failed FALSE)
foreach(program ${PROGRAMS})
    if(NOT EXISTS ${program})
        message(FATAL_ERROR "headless-links: ${program} is not built")
    endif()
    file(GET_RUNTIME_DEPENDENCIES
         EXECUTABLES ${program}
         RESOLVED_DEPENDENCIES_VAR resolved
         UNRESOLVED_DEPENDENCIES_VAR unresolved)
    foreach(library ${resolved} ${unresolved})
        get_filename_component(name ${library} NAME)
        if(name MATCHES "^lib(GL|GLU|GLX|OpenGL|OSMesa)[.]so")
            message(SEND_ERROR "${program} needs ${name}")
            set(failed TRUE)
        endif()
    endforeach()
endforeach()
if(NOT failed)
    list(LENGTH PROGRAMS count)
    message(STATUS "headless-links: ${count} programs need no GL")
endif()

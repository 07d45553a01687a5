# Debian's hardening for the builds that are shipped: fortified functions, a strong stack protector, format
# checks, and relocations made read-only and bound at start, taken from dpkg-buildflags as the archive's
# own packages take them (a packager's DEB_BUILD_OPTIONS still count). Not under the sanitizers, which put
# their own checks where the fortified functions would go.
function(kuvo_debian_hardening)
    find_program(KUVO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Optimisation and debug information stay the build type's; the file prefix map is taken from the
        # source folder, so two checkouts of one commit build the same bytes.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "DEB_${kind}_MAINT_STRIP=-g -O2" ${KUVO_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endfunction()

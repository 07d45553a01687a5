# Installed like a Linux application: the executable in bin/, the application library in a private
# folder found through the executable's RUNPATH, the launcher, hicolor icons drawn by the program's own
# painting, AppStream metadata, the manual page, the licence and the change log, and what makes a Debian
# package of the same tree (packaging/make-deb, run by scripts/package).

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/KuvoChangelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KuvoDebian.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KuvoLauncher.cmake)

set(KUVO_ID com.kelvorand.kuvo.control)
# Private to the program, never on the loader's own path: not the multiarch libdir of GNUInstallDirs.
# Read from the header the code looks for it with.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/Base/ProgramLayout.h KUVO_PRIVATE_LIBDIR
    REGEX "privateLibraryFolder = \"[^\"]+\"")
string(REGEX REPLACE ".*= \"([^\"]+)\".*" "\\1" KUVO_PRIVATE_LIBDIR "${KUVO_PRIVATE_LIBDIR}")
set(KUVO_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(KUVO_PACKAGE kuvo-control)
set(KUVO_MAINTAINER "Kelvorand <kuvo-control@kelvorand.com>" CACHE STRING
    "The Debian package's Maintainer, and the signature of its change log")
set(KUVO_HOMEPAGE "https://kelvorand.com/control")
set(KUVO_BUGTRACKER "https://kelvorand.com/suporte")
# Folders that installing makes are 0755 whatever the umask (packaging/make-deb also sets every mode in
# the package).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KUVO_GENERATED ${PROJECT_BINARY_DIR}/packaging)

# The executable finds the library in the private folder once installed, wherever the prefix is moved,
# and beside itself in the build folder: one RUNPATH for both, the folders main.cpp names when the
# library is missing. RUNPATH rather than RPATH, so LD_LIBRARY_PATH still wins.
set_target_properties(VezaZezudod PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../${KUVO_PRIVATE_LIBDIR}:$ORIGIN")
target_link_options(VezaZezudod PRIVATE -Wl,--enable-new-dtags)

# The icons: drawn at build time by the program's own painting of its mark.
add_executable(kuvo_draw_icons ${KUVO_PACKAGING}/DrawIcons.cpp)
target_link_libraries(kuvo_draw_icons PRIVATE kuvo Qt6::Svg)
set(KUVO_ICONS ${PROJECT_BINARY_DIR}/icons)
add_custom_command(
    OUTPUT ${KUVO_ICONS}/hicolor/scalable/apps/${KUVO_ID}.svg
    # A build-time tool under the sanitizers: Qt's one-time allocations are no leak of ours.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:kuvo_draw_icons> ${KUVO_ICONS}
    DEPENDS kuvo_draw_icons
    COMMENT "Drawing the application's icons"
    VERBATIM)
add_custom_target(kuvo_icons ALL DEPENDS ${KUVO_ICONS}/hicolor/scalable/apps/${KUVO_ID}.svg)

# The metadata: its releases come from the English change log.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/CHANGELOG.en.md)
kuvo_metainfo_releases(${PROJECT_SOURCE_DIR}/resources/CHANGELOG.en.md KUVO_METAINFO_RELEASES)
set(KUVO_METAINFO ${KUVO_GENERATED}/${KUVO_ID}.metainfo.xml)
configure_file(${KUVO_PACKAGING}/${KUVO_ID}.metainfo.xml.in ${KUVO_METAINFO} @ONLY)
# The launcher as this configuration installs it, for its check; installing writes it for the prefix
# actually installed to.
set(KUVO_LAUNCHER ${KUVO_GENERATED}/${KUVO_ID}.desktop)
kuvo_write_launcher(${KUVO_PACKAGING}/${KUVO_ID}.desktop.in ${KUVO_LAUNCHER}
    ${CMAKE_INSTALL_FULL_BINDIR}/VezaZezudod)

install(TARGETS VezaZezudod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A shared library is read, not run: not executable, as Debian's policy has it.
install(TARGETS kuvo_app LIBRARY DESTINATION ${KUVO_PRIVATE_LIBDIR} NAMELINK_SKIP
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${KUVO_ICONS}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${KUVO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/KuvoLauncher.cmake\")
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${bindir}\")
        set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
    endif()
    set(launcher \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${KUVO_ID}.desktop\")
    message(STATUS \"Installing: \${launcher}\")
    kuvo_write_launcher(\"${KUVO_PACKAGING}/${KUVO_ID}.desktop.in\" \"\${launcher}\" \"\${bindir}/VezaZezudod\")
")

# The documents: the change log in Debian's form from the English one (its newest date is the time every
# file of the package carries), the licence as a machine-readable copyright file, and the manual page.
set(KUVO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${KUVO_PACKAGE})
kuvo_debian_changelog(${PROJECT_SOURCE_DIR}/resources/CHANGELOG.en.md ${KUVO_PACKAGE} "${KUVO_MAINTAINER}"
    ${KUVO_GENERATED}/changelog KUVO_SOURCE_DATE_EPOCH KUVO_RELEASE_DATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
kuvo_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE "Kuvo Control" "${KUVO_MAINTAINER}" ${KUVO_HOMEPAGE}
    ${KUVO_GENERATED}/copyright)
configure_file(${KUVO_PACKAGING}/VezaZezudod.1.in ${KUVO_GENERATED}/VezaZezudod.1 @ONLY)
# Compressed without a name or a time in the header, so the same text gives the same bytes.
foreach(document IN ITEMS changelog VezaZezudod.1)
    execute_process(COMMAND gzip -9nkf ${KUVO_GENERATED}/${document} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${KUVO_GENERATED}/copyright ${KUVO_GENERATED}/changelog.gz DESTINATION ${KUVO_DOCDIR})
install(FILES ${KUVO_GENERATED}/VezaZezudod.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package's control file; packaging/make-deb fills in the libraries' packages and the size.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE KUVO_DEB_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${KUVO_PACKAGING}/control.in ${KUVO_GENERATED}/deb/control @ONLY)
file(WRITE ${KUVO_GENERATED}/deb/source-date-epoch "${KUVO_SOURCE_DATE_EPOCH}\n")

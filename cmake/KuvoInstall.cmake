# Installed like a Linux application: the executable in bin/, the application library in a private
# folder found through the executable's RUNPATH, the launcher, hicolor icons drawn by the program's own
# painting, AppStream metadata, and a Debian package of the same tree (scripts/package).

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/KuvoChangelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KuvoLauncher.cmake)

set(KUVO_ID com.kelvorand.kuvo.control)
# Private to the program, never on the loader's own path: not the multiarch libdir of GNUInstallDirs.
# Read from the header the code looks for it with.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/Base/ProgramLayout.h KUVO_PRIVATE_LIBDIR
    REGEX "privateLibraryFolder = \"[^\"]+\"")
string(REGEX REPLACE ".*= \"([^\"]+)\".*" "\\1" KUVO_PRIVATE_LIBDIR "${KUVO_PRIVATE_LIBDIR}")
set(KUVO_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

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
set(KUVO_METAINFO ${PROJECT_BINARY_DIR}/packaging/${KUVO_ID}.metainfo.xml)
configure_file(${KUVO_PACKAGING}/${KUVO_ID}.metainfo.xml.in ${KUVO_METAINFO} @ONLY)
# The launcher as this configuration installs it, for its check; installing writes it for the prefix
# actually installed to.
set(KUVO_LAUNCHER ${PROJECT_BINARY_DIR}/packaging/${KUVO_ID}.desktop)
kuvo_write_launcher(${KUVO_PACKAGING}/${KUVO_ID}.desktop.in ${KUVO_LAUNCHER}
    ${CMAKE_INSTALL_FULL_BINDIR}/VezaZezudod)

install(TARGETS VezaZezudod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kuvo_app LIBRARY DESTINATION ${KUVO_PRIVATE_LIBDIR} NAMELINK_SKIP)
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

# The Debian package (cpack -G DEB, as scripts/package runs it).
set(CPACK_PACKAGE_NAME kuvo-control)
set(CPACK_PACKAGE_VENDOR Kelvorand)
set(KUVO_PACKAGE_CONTACT "Kuvo Control maintainers <kuvo-control@localhost>" CACHE STRING
    "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${KUVO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Eight everyday desktop helpers in the system tray")
set(CPACK_PACKAGE_DESCRIPTION "Kuvo Control lives in the system tray of an X11 desktop: keep awake, a window \
switcher, a notch panel, window snapping, clipboard history, screen tools, sound and a command bar, with \
performance and battery monitoring.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kuvo-control)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged through DESTDIR, so the install step sees the real prefix and the launcher names /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the shared libraries the files link; these are loaded by name at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libcanberra0, libcanberra-pulse, sound-theme-freedesktop, tesseract-ocr-eng, tesseract-ocr-spa, \
qt6-image-formats-plugins, xdg-utils")
include(CPack)

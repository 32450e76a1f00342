# What `cmake --install` puts where. The program looks for its data beside itself first (the
# build tree) and then in share/quellorbs next to its bin folder, so the data folder must
# stay share/quellorbs below the prefix of the executable's bin/.
#
# Every rule belongs to the component "game": the tests install with --component game, which
# records what it installed in install_manifest_game.txt and leaves install_manifest.txt, the
# player's list for uninstalling, alone.
include(GNUInstallDirs)

# The game's reverse-DNS name for the desktop and software centres: its desktop entry and its
# AppStream metadata are named after it.
set(QUELL_APP_ID io.github.quellorbs.Quellorbs)

# The metadata and the manual page carry the version and its date.
set(QUELL_METAINFO ${PROJECT_BINARY_DIR}/data/${QUELL_APP_ID}.metainfo.xml)
set(QUELL_MAN_PAGE ${PROJECT_BINARY_DIR}/data/quellorbs.6)
configure_file(${PROJECT_SOURCE_DIR}/data/${QUELL_APP_ID}.metainfo.xml.in ${QUELL_METAINFO} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/quellorbs.6.in ${QUELL_MAN_PAGE} @ONLY)

install(TARGETS quellorbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${QUELL_SOUNDS_DIR} ${QUELL_KEY_PRESETS_DIR}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quellorbs COMPONENT game)
# The game registers no document types, so its entry declares no MIME type.
install(FILES ${PROJECT_SOURCE_DIR}/data/${QUELL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${QUELL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${QUELL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(DIRECTORY ${QUELL_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        COMPONENT game)

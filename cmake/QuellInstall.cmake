# What `cmake --install` puts where. The program looks for its data beside itself first (the
# build tree) and then in share/quellorbs next to its bin folder, so the data folder must
# stay share/quellorbs below the prefix of the executable's bin/.
#
# Every rule belongs to the component "game": the tests install with --component game, which
# records what it installed in install_manifest_game.txt and leaves install_manifest.txt, the
# player's list for uninstalling, alone.
include(GNUInstallDirs)

install(TARGETS quellorbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${QUELL_SOUNDS_DIR} ${QUELL_KEY_PRESETS_DIR}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quellorbs COMPONENT game)
# The game registers no document types, so its entry declares no MIME type.
install(FILES ${PROJECT_SOURCE_DIR}/data/quellorbs.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(DIRECTORY ${QUELL_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        COMPONENT game)

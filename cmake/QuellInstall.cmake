# What `cmake --install` puts where. The program looks for its data beside itself first (the
# build tree) and then in share/quellorbs next to its bin folder, so the data folder must
# stay share/quellorbs below the prefix of the executable's bin/.
include(GNUInstallDirs)

install(TARGETS quellorbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QUELL_SOUNDS_DIR} ${QUELL_KEY_PRESETS_DIR}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quellorbs)
# The game registers no document types, so its entry declares no MIME type.
install(FILES ${PROJECT_SOURCE_DIR}/data/quellorbs.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QUELL_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

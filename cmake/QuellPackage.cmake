# The Debian package that `make package` builds with CPack (`cpack -G DEB` in a build
# folder): the game's install component below /usr, as `cmake --install` lays it out.
#
# The executable in the package is split from its debug information, as Debian's own
# packages are: CPack copies that into a second package, quellorbs-dbgsym (a .ddeb, installed
# only by whoever debugs), below /usr/lib/debug/.build-id, and strips the executable, which
# keeps a link to it. The dependencies are those dpkg-shlibdeps reads from the executable's
# linked libraries, and SDL2_mixer by hand: the game opens it when it first plays a sound, so
# it is not among them.
#
# Packaging builds nothing: the build folder's install and package targets do not first build
# everything (which would relink the very test programs that package the game), as
# `cmake --install` never does; `make package` builds before it packages.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellorbs)
set(CPACK_PACKAGE_VENDOR "The Quellorbs developers")
set(CPACK_PACKAGE_CONTACT "The Quellorbs developers <quellorbs@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "3D arcade game: fly a ship inside a cube of rocks and shoot them apart")
set(CPACK_PACKAGE_DESCRIPTION
    "You fly a ship inside a closed cube of drifting, spinning rocks. Shots break big rocks
into smaller rocks and glowing debris; every rock destroyed adds its size to your score; a
shrinking blue ball now and then refills your shields; collisions drain them, and a ship
without shields bursts apart. When no rock is left, a new and larger wave is thrown around
you. Any number of game windows, keys of your own choosing, a gamepad, two players over the
network, and every game recorded to be watched again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the game's component, which is all there is: the install writes its list into
# install_manifest_game.txt, and the player's install_manifest.txt stays as it was.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};game;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

include(CPack)

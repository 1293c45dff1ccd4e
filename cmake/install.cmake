# `cmake --install` lays the game out as a desktop expects: the program in bin/, the built
# assets in share/skyvale/assets (platform/asset_files.cpp finds them from the program's folder),
# the menu entry, the icon theme's sizes and the AppStream metadata under share/. cpack -G DEB
# packs the same tree for /usr.
set(SKYVALE_APP_ID org.skyvale.Skyvale)

install(TARGETS skyvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The build's stamps (.made) say when a folder was made; they and the other dot files are no part
# of the game.
install(DIRECTORY ${SKYVALE_ASSET_DIR}/ DESTINATION ${SKYVALE_INSTALL_ASSET_DIR}
    PATTERN ".*" EXCLUDE)
install(FILES desktop/${SKYVALE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/${SKYVALE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${SKYVALE_DESKTOP_ICON_SIZES})
    install(FILES ${SKYVALE_ICON_DIR}/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${SKYVALE_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME skyvale)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "The Skyvale developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling pixel-art action platformer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Skyvale developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links decide the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

package org.skyvale.game;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's, loading SDL2 and then the game (libmain.so). */
public class SkyvaleActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "main"};
    }
}

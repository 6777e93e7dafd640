package com.kelt.brami.omra;

// The native layer's listener interface: the game's proxy implements it.
public interface ExActivityListener {
    void sendToOrbel(String ss);
}

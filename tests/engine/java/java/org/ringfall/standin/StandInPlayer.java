package org.ringfall.standin;

// Plays the engine's Java player class for the tests: its static currentActivity is the
// stand-in activity. A test starts from a fresh activity with reset().
public class StandInPlayer {
    public static StandInActivity currentActivity = new StandInActivity();
    public static Object nothing = null;

    public static void reset() {
        currentActivity = new StandInActivity();
    }

    // Every message the activity received, one per line.
    public static String received() {
        return currentActivity.receivedText();
    }

    public static int listeners() {
        return currentActivity.listenerCount();
    }
}

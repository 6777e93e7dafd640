package org.ringfall.standin;

import com.kelt.brami.omra.ExActivityListener;

import java.util.ArrayList;
import java.util.List;

// The native layer's side of the bridge for the tests, as a real ad layer behaves: it keeps the
// latest listener, records every message, and answers a rewarded video (6) with 8 "1" and an
// interstitial (7) with 9 "1" from a thread of its own. It waits for that thread before it
// returns, so a test knows the answer has been handed over.
public class StandInActivity {
    private final List<String> received = new ArrayList<>();
    private final List<ExActivityListener> listeners = new ArrayList<>();

    public synchronized void setListener(ExActivityListener listener) {
        listeners.add(listener);
    }

    public void receiveOrbelMessage(String message) throws InterruptedException {
        synchronized (this) {
            received.add(message);
        }
        if (message.contains("\"cmd\":\"6\"")) {
            answerFromThread("{\"cmd\":\"8\",\"flag\":\"1\"}");
        } else if (message.contains("\"cmd\":\"7\"")) {
            answerFromThread("{\"cmd\":\"9\",\"flag\":\"1\"}");
        }
    }

    // Sends `message` to the latest listener from a new thread and waits for it.
    public void answerFromThread(String message) throws InterruptedException {
        sendFromThread(message, 0);
    }

    // Sends `message` through the listener registered `index`-th (0: the latest, 1: the first).
    public void sendFromThread(String message, int index) throws InterruptedException {
        final ExActivityListener listener;
        synchronized (this) {
            if (listeners.isEmpty()) {
                throw new IllegalStateException("no listener");
            }
            listener = listeners.get(index == 0 ? listeners.size() - 1 : index - 1);
        }
        Thread thread = new Thread(() -> listener.sendToOrbel(message), "ad-layer");
        thread.start();
        thread.join();
    }

    public void sendThroughFirst(String message) throws InterruptedException {
        sendFromThread(message, 1);
    }

    // Sends the latest listener what Object's methods answer on it: equals itself, equals
    // another object, hashCode is the identity hash, toString is not empty.
    public void describeListener() {
        ExActivityListener l;
        synchronized (this) {
            l = listeners.get(listeners.size() - 1);
        }
        l.sendToOrbel(l.equals(l) + " " + l.equals(new Object()) + " "
            + (l.hashCode() == System.identityHashCode(l)) + " " + !l.toString().isEmpty());
    }

    public void fail(String why) {
        throw new IllegalStateException(why);
    }

    synchronized String receivedText() {
        return String.join("\n", received);
    }

    synchronized int listenerCount() {
        return listeners.size();
    }
}

package org.ringfall.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

// The handler behind every proxy the native code creates: each call of the proxy's methods goes
// to native code, to the handler registered under `handle`. The native side registers invoke
// with RegisterNatives when its bridge starts.
public final class NativeInvocationHandler implements InvocationHandler {
    private final long handle;

    public NativeInvocationHandler(long handle) {
        this.handle = handle;
    }

    @Override
    public native Object invoke(Object proxy, Method method, Object[] args) throws Throwable;
}

package com.zentrova.Lustrafel;

import java.util.ArrayList;
import java.util.List;

/** The platform side's end of the message bridge, as the native code sees it. */
public final class AndroidNDKHelper {
    /** One message the native side sent, with where it arrived. */
    public static final class Received {
        public final String text;
        public final String thread;
        public final boolean duringNativeCall;

        Received(String text, String thread, boolean duringNativeCall) {
            this.text = text;
            this.thread = thread;
            this.duringNativeCall = duringNativeCall;
        }
    }

    public static final List<Received> received = new ArrayList<>();
    /** The next message received throws instead. */
    public static boolean throwNext = false;
    private static final ThreadLocal<Boolean> inNativeCall = ThreadLocal.withInitial(() -> false);

    private AndroidNDKHelper() {}

    public static void RecieveCppMessage(String text) {
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("receiver refused " + text);
        }
        synchronized (received) {
            received.add(new Received(text, Thread.currentThread().getName(), inNativeCall.get()));
        }
    }

    private static native void CPPNativeCallHandler(String text);

    /** Delivers one message to the native side. */
    public static void send(String text) {
        inNativeCall.set(true);
        try {
            CPPNativeCallHandler(text);
        } finally {
            inNativeCall.set(false);
        }
    }
}

package lustrafel.jnitest;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The engine's back end as the test drives it: the game headless, a frame at a time. */
final class EngineHost {
    private EngineHost() {}

    /** Loads the game's library (as the phone does) and then this host. */
    static void load() {
        System.load(System.getProperty("lustrafel.native"));
        System.load(System.getProperty("lustrafel.host"));
    }

    static native boolean start(String assets, String scene);
    static native void frames(int n);
    static native boolean requestBanner();
    private static native byte[] events(String kind);
    static native void stop();

    /** The details of every trace event of one kind so far. */
    static List<String> eventList(String kind) {
        String all = new String(events(kind), StandardCharsets.UTF_8);
        if (all.isEmpty()) return new ArrayList<>();
        return new ArrayList<>(Arrays.asList(all.substring(0, all.length() - 1).split("\n", -1)));
    }
}

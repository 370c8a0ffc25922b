package lustrafel.jnitest;

import java.util.List;

/**
 * The game's library in a Java machine where the platform's receiver cannot be
 * found (the class or its method goes by another name): every message is
 * dropped silently, and the failed look-ups leave no pending exception behind.
 * The property lustrafel.receiver names the class that stands where the
 * receiver should be.
 */
public final class RenamedRun {
    @SuppressWarnings("unchecked")
    public static void main(String[] args) throws Exception {
        EngineHost.load();
        Checks checks = new Checks();
        List<String> received =
                (List<String>) Class.forName(System.getProperty("lustrafel.receiver")).getField("received").get(null);
        try {
            Class.forName("com.zentrova.Lustrafel.AndroidNDKHelper").getMethod("RecieveCppMessage", String.class);
            checks.isTrue(false, "the platform's receiver is there");
        } catch (ClassNotFoundException | NoSuchMethodException expected) {
        }
        try {
            checks.isTrue(EngineHost.start(System.getProperty("lustrafel.assets"), "GamePlaySceneHall"), "the hall starts");
            EngineHost.frames(200);
            checks.isTrue(EngineHost.requestBanner(), "the scene asks for a banner");
            checks.isTrue(EngineHost.eventList("send").size() >= 5, "the game sent its messages");
            checks.equal(0, received.size(), "none reached the other receiver");
            checks.isTrue(EngineHost.eventList("log").stream().noneMatch(l -> l.startsWith("bridge:")),
                    "dropped silently");
        } catch (Throwable t) {
            checks.isTrue(false, "a native call left an exception behind: " + t);
        }

        // The Java side is still sound: classes load, threads run, the game goes on.
        Thread other = new Thread(() -> received.add("from Java"));
        other.start();
        other.join();
        checks.equal(1, received.size(), "Java code still runs");
        System.gc();
        EngineHost.frames(30);
        EngineHost.stop();
        System.exit(checks.finish("RenamedRun"));
    }
}

package lustrafel.jnitest;

import com.zentrova.Lustrafel.AndroidNDKHelper;
import java.util.ArrayList;
import java.util.List;

/**
 * The game's library in a real Java machine, talking to the platform class:
 * what the native side sends arrives exactly, what the platform side sends is
 * handled on the engine's frame, bad texts are turned away and the Java side
 * stays sound throughout.
 */
public final class PlatformRun {
    static final String HIDE = "{\"calling_method_name\":\"hideAd\"}";
    static final String SHOW = "{\"calling_method_name\":\"showAd\"}";
    static final String REQUEST_INTERSTITIAL =
            "{\"calling_method_name\":\"requestAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}";
    static final String LOAD_INTERSTITIAL =
            "{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}";
    static final String LOAD_BANNER =
            "{\"calling_method_name\":\"loadAdMobBanner\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}";
    static final String CLOSE = "{\"calling_method_name\":\"onCloseReturn\"}";
    static final String CLOSED = "isOnLoading false";
    static final String OTHER_THREAD = "bridge: a message from another thread is handled on the engine's thread";
    static final String THREW = "bridge: the platform side's receiver threw; the message is dropped";

    private final Checks checks = new Checks();
    private final String engineThread = Thread.currentThread().getName();
    private int seen = 0;

    /** The texts received since the last call, each checked to have come on the engine's thread. */
    private List<String> newlyReceived() {
        List<String> out = new ArrayList<>();
        synchronized (AndroidNDKHelper.received) {
            for (; seen < AndroidNDKHelper.received.size(); seen++) {
                AndroidNDKHelper.Received r = AndroidNDKHelper.received.get(seen);
                checks.equal(engineThread, r.thread, "thread of " + r.text);
                out.add(r.text);
            }
        }
        return out;
    }

    private static long count(String kind, String details) {
        return EngineHost.eventList(kind).stream().filter(details::equals).count();
    }

    private static String banner(String height) {
        return "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"" + height
                + "\"}}";
    }

    private int run() throws InterruptedException {
        checks.isTrue(EngineHost.start(System.getProperty("lustrafel.assets"), "GamePlaySceneHall"), "the hall starts");
        EngineHost.frames(1);
        // The exit menu shows the banner as it is built, then the loading overlay hides it.
        checks.equal(List.of(SHOW, HIDE, REQUEST_INTERSTITIAL), newlyReceived(), "the loading overlay's first messages");

        // Nobody listens for the close yet: it is ignored.
        AndroidNDKHelper.send(CLOSE);
        EngineHost.frames(3);
        checks.equal(0L, count("set", CLOSED), "an early close is ignored");

        EngineHost.frames(60);
        checks.equal(List.of(LOAD_INTERSTITIAL), newlyReceived(), "the interstitial is asked for at two seconds");

        // Texts that are not JSON objects, or not UTF-8 once read: each writes
        // the parser's error line and nothing is dispatched.
        String[] broken = {
            "", "not json", "{", "[1,2", "null", CLOSE.substring(1), "{" + "\"x\":".repeat(300_000),
            "{\"calling_method_name\":\"onCloseReturn\",\"calling_method_params\":{\"t\":\"\uD800\"}}",
            "{\"calling_method_name\":\"onCloseReturn\",\"calling_method_params\":{\"t\":\"\uDC00x\"}}",
            "{\"calling_method_name\":\"onClose\u0000Return\"}", CLOSE + "\u0000",
        };
        // Texts that parse but ask for nothing anyone listens to.
        String[] unheard = {
            "[1,2]", "{}", "{\"calling_method_name\":5}", "{\"calling_method_params\":{\"bundleid\":\"7\"}}",
            "{\"calling_method_name\":\"nobodyListens\",\"calling_method_params\":{\"a\":\"b\"}}",
        };
        AndroidNDKHelper.send(null);  // no string at all: skipped
        for (String text : broken) AndroidNDKHelper.send(text);
        for (String text : unheard) AndroidNDKHelper.send(text);
        EngineHost.frames(2);
        checks.equal(List.of(), newlyReceived(), "bad texts send nothing");
        checks.equal(0L, count("set", CLOSED), "bad texts close nothing");
        checks.equal(1 + broken.length + unheard.length, EngineHost.eventList("recv").size(),
                "every text is recorded as received");

        // A close on the engine's thread: read whole (a character beyond the
        // basic plane included), then handled on the next frame, not inside the call.
        String close = "{\"calling_method_name\":\"onCloseReturn\",\"calling_method_params\":{\"note\":\"bye \uD83D\uDE00 \u00FC\"}}";
        AndroidNDKHelper.send(close);
        List<String> recv = EngineHost.eventList("recv");
        checks.equal(close, recv.get(recv.size() - 1), "the text as the native side read it");
        checks.equal(List.of(), newlyReceived(), "nothing is sent inside the call");
        checks.equal(0L, count("set", CLOSED), "the overlay is still up right after the call");
        EngineHost.frames(1);
        checks.equal(1L, count("set", CLOSED), "the close runs on the next frame");
        checks.isTrue(EngineHost.eventList("log").contains("i am called onCloseReturn"), "the overlay's callback ran");

        // A close from another Java thread is handed to the engine's thread whole.
        int recvBefore = EngineHost.eventList("recv").size();
        Thread platform = new Thread(() -> AndroidNDKHelper.send(CLOSE), "platform-thread");
        platform.start();
        platform.join();
        checks.equal(recvBefore, EngineHost.eventList("recv").size(), "nothing is parsed on the other thread");
        EngineHost.frames(1);
        checks.equal(recvBefore + 1, EngineHost.eventList("recv").size(), "parsed at the start of the next frame");
        checks.isTrue(EngineHost.eventList("log").contains(OTHER_THREAD), "the hand-over is logged");
        EngineHost.frames(1);
        checks.equal(2L, count("set", CLOSED), "its callback runs a frame later");
        newlyReceived();

        // The banner height is the bridge's own business: handled inside the call.
        checks.isTrue(EngineHost.requestBanner(), "the scene asks for a banner");
        checks.equal(List.of(LOAD_BANNER), newlyReceived(), "the banner request");
        AndroidNDKHelper.send(banner("100"));
        synchronized (AndroidNDKHelper.received) {
            AndroidNDKHelper.Received last = AndroidNDKHelper.received.get(AndroidNDKHelper.received.size() - 1);
            checks.equal(HIDE, last.text, "the banner height hides the banner");
            checks.isTrue(last.duringNativeCall, "... from inside the call");
        }
        newlyReceived();
        checks.equal(1L, count("set", "adData 100"), "the height is stored");
        checks.equal(1L, count("set", "scaleY true"), "the banner is known");
        EngineHost.requestBanner();
        AndroidNDKHelper.send(banner("abc"));
        checks.equal(1L, count("set", "adData 0") - 1, "a height that is no number is stored as 0");
        newlyReceived();

        // A very long message is read and handled whole.
        String blob = "{\"calling_method_name\":\"onCloseReturn\",\"calling_method_params\":{\"blob\":\""
                + "\u00E9a".repeat(500_000) + "\"}}";
        AndroidNDKHelper.send(blob);
        EngineHost.frames(2);
        recv = EngineHost.eventList("recv");
        checks.equal(blob, recv.get(recv.size() - 1), "the long text arrives whole");
        checks.equal(3L, count("set", CLOSED), "the long message is handled");

        // A receiver that throws loses that message only (with the banner's
        // height known, the scene's request only shows the banner).
        newlyReceived();
        int sentBefore = EngineHost.eventList("send").size();
        AndroidNDKHelper.throwNext = true;
        EngineHost.requestBanner();
        checks.equal(List.of(), newlyReceived(), "the refused message");
        checks.isTrue(EngineHost.eventList("log").contains(THREW), "the refusal is logged");
        EngineHost.requestBanner();
        checks.equal(List.of(SHOW), newlyReceived(), "the next message arrives");

        // Every text the game sent arrived exactly, in order (but the refused one).
        List<String> sent = EngineHost.eventList("send");
        sent.remove(sentBefore);
        List<String> arrived = new ArrayList<>();
        synchronized (AndroidNDKHelper.received) {
            for (AndroidNDKHelper.Received r : AndroidNDKHelper.received) arrived.add(r.text);
        }
        checks.equal(sent, arrived, "what was sent is what arrived");
        EngineHost.stop();

        System.out.println("expected-error-lines " + broken.length);
        return checks.finish("PlatformRun");
    }

    public static void main(String[] args) throws Exception {
        EngineHost.load();
        System.exit(new PlatformRun().run());
    }
}

package lustrafel.jnitest;

import java.util.Objects;

/** Counts failed checks and prints each one; the run fails when any did. */
final class Checks {
    private int failed = 0;

    void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            failed++;
            System.out.println("FAILED " + what + "\n  expected: " + expected + "\n  actual:   " + actual);
        }
    }

    void isTrue(boolean condition, String what) {
        if (!condition) {
            failed++;
            System.out.println("FAILED " + what);
        }
    }

    int finish(String name) {
        System.out.println(name + ": " + (failed == 0 ? "all checks passed" : failed + " checks failed"));
        return failed == 0 ? 0 : 1;
    }
}

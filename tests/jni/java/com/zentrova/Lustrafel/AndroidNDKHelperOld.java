package com.zentrova.Lustrafel;

import java.util.ArrayList;
import java.util.List;

/** The platform class under another name: the native side cannot find it. */
public final class AndroidNDKHelperOld {
    public static final List<String> received = new ArrayList<>();

    private AndroidNDKHelperOld() {}

    public static void RecieveCppMessage(String text) {
        received.add(text);
    }
}

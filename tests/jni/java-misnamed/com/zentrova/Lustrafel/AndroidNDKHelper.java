package com.zentrova.Lustrafel;

import java.util.ArrayList;
import java.util.List;

/** The platform class with its receiver spelt otherwise: the native side cannot find the method. */
public final class AndroidNDKHelper {
    public static final List<String> received = new ArrayList<>();

    private AndroidNDKHelper() {}

    public static void ReceiveCppMessage(String text) {
        received.add(text);
    }
}

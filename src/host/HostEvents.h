#pragma once
// The names of the custom events that the host's notifications raise. The
// natives dispatch them; the controller and the voice listener listen for
// them. Events with a flag carry the text "true" or "false" as user data.

struct HostEvents {
    static constexpr const char* EXIT_GAME = "exit_Game";
    static constexpr const char* FIRST_TIME_LAUNCH = "firstTimeLaunch";
    static constexpr const char* NOTIFICATION_BAR = "notificationBar_event";
    static constexpr const char* BEGIN_OF_SPEECH = "isBeginOfSpeech_event";
    static constexpr const char* END_OF_SPEECH = "isEndOfSpeech_event";
    static constexpr const char* VOICE_DETECTED = "onVoiceDetected_event";
    static constexpr const char* RESET_ACTIVITY_STATE = "resetActivityState";
    static constexpr const char* PLAY_HEAD = "playHead_event";

    // The user data of a flag event.
    static constexpr const char* TRUE_TEXT = "true";
    static constexpr const char* FALSE_TEXT = "false";
};

#pragma once
// The native layer's protocol constants, the identity sent to the switching-state server, the
// server's endpoint and the process-wide switching flags that the server's answer sets.
//
// The flags and the endpoint belong to the process: they start from the values below when the
// engine starts, survive scene loads and are never reset. They live in a per-engine service
// (the engine is the process's lifetime; a test's engine is a fresh process), reached through
// Const::Flags() and Const::SERVER_URL().

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

class Const {
public:
    // Command numbers, as the "cmd" member of a message (decimal text).
    static constexpr int NATIVE_CMD_INIT = 1;        // defined; never sent
    static constexpr int NATIVE_CMD_INIT_AD = 2;     // the init command, game to native layer
    static constexpr int NATIVE_CMD_HIDE_COVER = 3;  // defined; never sent
    static constexpr int NATIVE_CMD_VIBRATE = 4;     // defined; never sent
    static constexpr int NATIVE_CMD_SHOW_MORE = 5;   // defined; never sent
    static constexpr int CMD_SHOW_VIEDO = 6;         // show a rewarded video
    static constexpr int CMD_SHOW_INTERSTITIAL = 7;  // show an interstitial
    static constexpr int CMD_CLOSE_VIEDO = 8;        // a rewarded video has closed (incoming)
    static constexpr int CMD_CLOSE_INTERSTITIAL = 9; // an interstitial has closed (incoming)
    static constexpr int CMD_SHOW_BANNER = 10;
    static constexpr int CMD_HIDE_BANNER = 11;

    // The success flag of an incoming message, and its two values (also the init command's
    // "exit" values).
    static constexpr std::string_view FLAG = "flag";
    static constexpr std::string_view FLAG_TRUE = "1";
    static constexpr std::string_view FLAG_FALSE = "0";

    // The identity sent to the switching-state server, as decimal form fields.
    static constexpr int GAME_ID = 1061;
    static constexpr int PLAT_ID = 1117;
    static constexpr int VERSION_CODE = 1100;
    // The path every switching-state endpoint ends in.
    static constexpr std::string_view SERVER_PATH = "/s/SwitchingState.aspx";

    // The switching flags: initial values as here, written only by the server's answer.
    struct Switches {
        bool adShow = false;
        bool permanent_banner = false;
        bool inference_status = false;
        bool little_native_ad = false;
        bool box_status = false;
        bool table_screen = false;
        int table_screen_rate = 50;
        int interstitialRate = 0;
        int notchHeight = 0;
        bool forceToExit = false;
        bool excludeForce = true;
        bool autoVedio = false;
    };

    // The current engine's flags.
    static Switches& Flags();

    // The switching-state server's full endpoint URL: a setting of the program (empty until
    // one is configured; a request with no endpoint fails at once).
    static const std::string& SERVER_URL();
    static void SetServerUrl(std::string url);

    // Every constant and switching flag of the current engine under its name (the endpoint as
    // SERVER_URL), for the state dump.
    static nlohmann::ordered_json Describe();
};

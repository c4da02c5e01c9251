// One copy of the game's preference store in a process of its own, driven line by line on
// standard input, so that a test can interleave two processes' saves on one file exactly:
//
//   load            reads the file                     -> "loaded"
//   get KEY         GetInt(KEY, -1)                    -> "value N"
//   set KEY N       SetInt                             -> "set"
//   save            SaveNow                            -> "saved 1" or "saved 0"
//   raise KEY N     RaiseInt(KEY, N, 0)                -> "raised N"
//   hold            the next write stops before its rename, says "holding" and goes on at the
//                   next input line ("go")
//
// Whenever the lock is found taken by another copy it says "waiting" before it waits. Log lines
// go to standard error. Usage: prefs_peer PATH.

#include "engine/sdl/PrefsFile.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: prefs_peer PATH\n";
        return 2;
    }
    tessfall::engine::PrefsFile store(
        argv[1], [](const std::string& line) { std::cerr << "log: " << line << std::endl; });
    bool hold = false;
    store.SetTestHooks({.beforeRename =
                            [&hold] {
                                if (!hold) {
                                    return;
                                }
                                hold = false;
                                std::cout << "holding" << std::endl;
                                std::string go;
                                std::getline(std::cin, go);
                            },
                        .lockBusy = [] { std::cout << "waiting" << std::endl; }});
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::string key;
        std::int32_t value = 0;
        words >> command >> key >> value;
        if (command == "load") {
            store.Load();
            std::cout << "loaded" << std::endl;
        } else if (command == "get") {
            std::cout << "value " << store.GetInt(key, -1) << std::endl;
        } else if (command == "set") {
            store.SetInt(key, value);
            std::cout << "set" << std::endl;
        } else if (command == "save") {
            // Saved before the answer starts: the hook may say "holding" first.
            const bool saved = store.SaveNow();
            std::cout << "saved " << (saved ? 1 : 0) << std::endl;
        } else if (command == "raise") {
            const std::int32_t raised = store.RaiseInt(key, value, 0);
            std::cout << "raised " << raised << std::endl;
        } else if (command == "hold") {
            hold = true;
            std::cout << "armed" << std::endl;
        } else {
            std::cout << "unknown " << command << std::endl;
        }
    }
    return 0;
}

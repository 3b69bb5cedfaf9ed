// A copy of the program on a data folder, as a process of its own (and, started so, of
// another account), for the tests of the folder's marker: it reads commands from its
// input, one a line, and answers each with a line.
//   join [FILE]    "joined", "refused <why>" or "stopped" (FILE: the folder's database
//                  this copy opens)
//   alone [WORK]   "alone" (the folder held alone, saying WORK, until "shared") or "refused"
//   shared         "shared": back from having the folder alone
//   other          "other 1" when another copy works on the folder or may, else "other 0"
//   why            "why <text>": why this copy could never have the folder alone ("why "
//                  when nothing but other copies stands in the way)
// It starts by saying "ready <uid>" and ends when its input does.
//
//   presence_copy FOLDER

#include "platform/core/presence.h"

#include <QString>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("presence_copy FOLDER\n", stderr);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<mz::presence::Exclusive> alone;
    auto answer = [](const std::string &line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    answer("ready " + std::to_string(::geteuid()));
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string command = line.substr(0, line.find(' '));
        if (command == "join") {
            try {
                mz::presence::join(folder, line.size() > 5 ? QString::fromStdString(line.substr(5)) : QString());
                answer("joined");
            } catch (const mz::presence::Refused &e) {
                answer(std::string("refused ") + e.what());
            } catch (const mz::presence::WaitStopped &) {
                answer("stopped");
            }
        } else if (command == "alone") {
            const QString work = line.size() > 6 ? QString::fromStdString(line.substr(6)) : QString();
            alone = mz::presence::tryAlone(folder, work);
            answer(alone ? "alone" : "refused");
        } else if (command == "shared") {
            alone.reset();
            answer("shared");
        } else if (command == "other") {
            answer(mz::presence::otherCopyWorksIn(folder) ? "other 1" : "other 0");
        } else if (command == "why") {
            answer("why " + mz::presence::whyNeverAlone(folder).toStdString());
        } else {
            answer("unknown " + line);
        }
    }
    return 0;
}

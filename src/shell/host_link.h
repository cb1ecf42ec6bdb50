// SPDX-License-Identifier: GPL-3.0-or-later
// The host link and the presentation manager. On Linux no host program exists: the host calls do
// nothing, and the dialog positions are kept in a file of their own beside the settings.
#pragma once

#include <cstdint>
#include <string>

namespace purlgate {

struct Bag;

int hostStartAppl(uint32_t monitor, uint16_t appId, unsigned long mainThread, void* instance, int reserved);
// Writes the name of the bag the host shares (always "" here) into a buffer of 128 bytes.
int hostGetBagName(uint32_t monitor, uint16_t appId, char* name128);
int hostQuitAppl(uint32_t monitor, uint16_t appId);

// The file that keeps the dialog positions between runs.
std::string dialogPositionsFilePath();
// Puts the remembered dialog positions into the stage bag (item "DialogXY"), and stores them back.
int stageGetDialogXY(Bag* stage);
int stageSaveDialogXY(Bag* stage);

// No menus to register: 0 stands for "no registration".
int stageRegisterSwitchToMenu();
int stageRegisterHideMenu();
void stageUnregisterSwitchToMenu(int registration);
void stageUnregisterHideMenu(int registration);

// The monitor handle (32 bits) and then the application id (16 bits), into a record of 6 bytes.
void appGethAppl(unsigned char* record6, uint32_t monitor, uint16_t appId);

}  // namespace purlgate

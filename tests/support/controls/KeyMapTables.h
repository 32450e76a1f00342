#pragma once

// The two tables of a key map ("iCKeysUsed" and "iCCommands") as its archive holds them,
// one after the other, byte for byte: two maps that archive alike compare equal.

#include <string>

class keyMapper;

std::string archivedTables(const keyMapper& map);

#pragma once
// Bodies that both engines share for their database file and buffers.
#include <string>

class MdbParent;

// Opens the damaged file for reading only.
bool OpenDatabaseFileShared(MdbParent& engine, const std::u16string& path);
// FreeBuffer of both engines: releases a buffer the engine allocated (row arrays,
// value buffers, the table-definition page list); false for null. Bytes inside a
// row's block go with the row's array.
bool FreeBufferShared(MdbParent& engine, void* buffer);
// Releases a buffer AllocEngineBuffer made; false for null.
bool FreeEngineBuffer(void* buffer);
// Allocates a zeroed engine buffer, released with FreeEngineBuffer.
void* AllocEngineBuffer(size_t bytes);

#pragma once
#include <cstdint>

// The RC4 stream cipher that encoded pages use.
struct Rc4State {
  uint8_t s[256];
  uint8_t i;
  uint8_t j;
};

void Rc4KeySchedule(Rc4State& state, int keyLength, const uint8_t* key);
void Rc4Crypt(Rc4State& state, int length, uint8_t* buffer);

#include "engine/pages/Rc4.h"

#include <utility>

void Rc4KeySchedule(Rc4State& state, int keyLength, const uint8_t* key) {
  for (int p = 0; p < 256; ++p) state.s[p] = static_cast<uint8_t>(p);
  state.i = 0;
  state.j = 0;
  uint8_t j = 0;
  for (int p = 0; p < 256; ++p) {
    j = static_cast<uint8_t>(j + state.s[p] + key[p % keyLength]);
    std::swap(state.s[p], state.s[j]);
  }
}

void Rc4Crypt(Rc4State& state, int length, uint8_t* buffer) {
  uint8_t i = state.i, j = state.j;
  for (int n = 0; n < length; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + state.s[i]);
    std::swap(state.s[i], state.s[j]);
    buffer[n] ^= state.s[static_cast<uint8_t>(state.s[i] + state.s[j])];
  }
  state.i = i;
  state.j = j;
}

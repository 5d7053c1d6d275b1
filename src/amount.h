#pragma once

#include <cstdint>
#include <string>

// A count of satoshi as BTC with its unit: no decimals for whole coins, otherwise all eight.
std::string bitcoin_amount_text(std::uint64_t satoshi);

// A count of piconero as XMR, without unit: the exact figure rounded to the nearest double,
// then written with twelve decimals. Above 8192 XMR the last digits are the double's.
std::string xmr_text(std::uint64_t piconero);

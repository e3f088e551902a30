#pragma once
// The station's checkout scale as the sale screens use it: set up once from the
// station's settings, then read once per weighed product.
//
//   auto balanca = CriaBalancaEstacao();                  // CKUTILIZABALANCA on
//   const double kg = LeBalancaProduto(*balanca, 1500, tara);  // 0: not weighed
#include <memory>

class TVURuBAL;

// The scale of the station's settings (model, handshake, parity, stop and data
// bits, speed and port) with its log "Log\Balanca\Balanca_ddmmyyyy.log".
std::unique_ptr<TVURuBAL> CriaBalancaEstacao();

// One reading for a product: the port closed if open, opened, weighed with the
// time-out and closed again. The weight less the product's tare; 0 when there is
// none, after the user was told why (a component failure as an error box, a
// reading of 0 or a code below it as a warning with its reason).
double LeBalancaProduto(TVURuBAL& balanca, int timeout_ms, double tara);

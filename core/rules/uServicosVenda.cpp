/*
 * Holds the process-wide links between the sale code and the TEF and payment windows: a window
 * factory, the card component and the payment window now open. The Define functions swap in a new
 * value and return the old one.
 */
#include "uServicosVenda.h"

#include <utility>

namespace {
TFabricaGerenciadorTef& FabricaGerenciadorTef() {
  static TFabricaGerenciadorTef f;
  return f;
}
TPagamentoFiadoAberto* pagamentoFiadoAberto = nullptr;
TTefCartao* tefCartao = nullptr;
}  // namespace

TTefCartao* DefineTefCartao(TTefCartao* tef) { return std::exchange(tefCartao, tef); }
TTefCartao* TefCartao() { return tefCartao; }

TFabricaGerenciadorTef DefineFabricaGerenciadorTef(TFabricaGerenciadorTef fabrica) {
  return std::exchange(FabricaGerenciadorTef(), std::move(fabrica));
}

bool MostraGerenciadorTef() {
  if (!FabricaGerenciadorTef()) return false;
  std::unique_ptr<TGerenciadorTef> janela = FabricaGerenciadorTef()();
  if (!janela) return false;
  janela->MostraModal();
  return true;
}

TPagamentoFiadoAberto::TPagamentoFiadoAberto() : anterior_(pagamentoFiadoAberto) {
  pagamentoFiadoAberto = this;
}

TPagamentoFiadoAberto::~TPagamentoFiadoAberto() {
  // Only the window on top gives its place back, to the one before it, so nested windows must end
  // in reverse order.
  if (pagamentoFiadoAberto == this) pagamentoFiadoAberto = anterior_;
}

TPagamentoFiadoAberto* PagamentoFiadoAberto() { return pagamentoFiadoAberto; }

/*
 * Builds the list window from the configuration that ListaMenu returns for the session's company,
 * read anew for each window constructed, and runs it modally as a local object of Abre.
 */
#include "uConsComposicao.h"

#include "Mensagens.h"
#include "uDetalheComposicao.h"
#include "uMenu.h"
#include "uMenuComandos.h"

namespace {

TfrmConsCadastro::Definicao DefinicaoConsComposicao() {
  // The list as the main window configures it, for the session's company.
  const TArgumentosLista l = ListaMenu(QStringLiteral("TfrmConsComposicao"), SessaoAtual.iEmp);
  // The values follow the member order of Definicao; atualiza_apos_novo is not given and keeps its
  // default, true.
  return {l.Titulo,
          l.SQL,
          l.Visiveis,
          l.Filtro,
          l.Captions,
          l.IndicePadrao,
          l.Condicao,
          [](QWidget* parent, int id) { return std::make_unique<TfrmDetalheComposicao>(parent, id); }};
}

}  // namespace

TfrmConsComposicao::TfrmConsComposicao(QWidget* sender) : TfrmConsCadastro(sender, DefinicaoConsComposicao()) {}

void TfrmConsComposicao::Abre(QWidget* parent) {
  TfrmConsComposicao frm(parent);
  ExecutaModal(frm);
}

#pragma once
// The A4 print of one NF-e event (a correction letter, a cancellation, a
// manifestation, an EPEC, a cancellation by substitution): the note's block
// taken from the event's key alone, the event and the authority's answer, the
// justification or the conditions and correction by the type, and the issuer
// and recipient when the note is at hand.

#include <QString>

#include "Relatorio.h"

class TNFe;
class TVURuNFeDANFeRL;
class TInfEventoCollectionItem;

class TfrlDANFeEventoRLRetrato {
 public:
  TfrlDANFeEventoRLRetrato(TVURuNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe)
      : fpDANFe(ADANFe), fpEventoNFe(AEvento), fpNFe(ANFe) {}
  TRelatorio Montar();

  // What the event's type prints: the title, the bands it shows and their texts.
  struct TTextos {
    QString Titulo = QStringLiteral("NOME DO EVENTO");
    QString TituloCondicoes = QStringLiteral("CONDIÇÕES DE USO");
    QString Condicoes, Correcao, Justificativa;
    bool MostraJustificativa = true, MostraCondicoes = true, MostraCorrecao = true;
  };
  TTextos Textos() const;

  // The note's block from a 44-digit key: model, series, number, month/year.
  struct TNotaDaChave {
    QString Modelo, Serie, Numero, MesAno;
  };
  static TNotaDaChave NotaDaChave(const std::string& AChave);

 private:
  TVURuNFeDANFeRL& fpDANFe;
  TInfEventoCollectionItem& fpEventoNFe;
  TNFe* fpNFe;
};

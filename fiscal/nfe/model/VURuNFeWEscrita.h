#pragma once
// Internal to the NF-e writer: the group writers of one run. TNFeW::GerarXml makes
// one on the stack and calls the top-level groups in layout order; the groups are
// split over VURuNFeW*.cpp by part of the document (head, items, ICMS, item taxes,
// totals and closing groups).

#include <string>
#include <string_view>

#include "VURuGerador.h"
#include "VURuNFe.h"
#include "VURuNFeW.h"
#include "VURuXmlTexto.h"

class TNFeWEscrita {
 public:
  TNFeWEscrita(TNFe& nfe, TGerador& g, const VURuNFeW::TGeradorOpcoes& opcoes, bool usarDe4,
               const std::string& chave, int idCSRT, const std::string& csrt);

  // Layout version times 100 (200, 300, 310, 400): the tests "from 3.10" and
  // the like compare integers, never doubles.
  int V;
  bool Modelo55() const { return N.Ide.modelo == 55; }

  // Head (VURuNFeWCabecalho.cpp).
  void Ide();
  void Emit();
  void Avulsa();
  void Dest();
  void Retirada();
  void Entrega();
  void AutXML();
  // Items (VURuNFeWItens.cpp).
  void Det();
  // Totals and closing groups (VURuNFeWTotais.cpp).
  void Total();
  void Transp();
  void Cobr();
  void Pag();
  void InfIntermed();
  void InfAdic();
  void Exporta();
  void Compra();
  void Cana();
  void InfRespTec();

  // A date-time as the layouts from 3.00 write it: ISO text and the UTC offset
  // of the emitter's state at that instant.
  std::string DataHoraComFuso(TDateTime v) const;

 private:
  // Field writers.
  void C(TVURuTipoCampo t, std::string_view id, std::string_view tag, int min, int max, int oc,
         const TValorCampoRef& v, std::string_view desc = "", bool parse = true) {
    G.wCampo(t, id, tag, std::int16_t(min), std::int16_t(max), std::int16_t(oc), v, desc, parse);
  }
  void Money(std::string_view id, std::string_view tag, int oc, Currency v, std::string_view desc) {
    C(tcDe2, id, tag, 1, 15, oc, v, desc);
  }
  // A percentage: four decimals from 3.10, two before.
  void Perc(std::string_view id, std::string_view tag, int oc, Currency v, std::string_view desc) {
    if (FUsarDe4) C(tcDe4, id, tag, 1, 7, oc, v, desc);
    else C(tcDe2, id, tag, 1, 5, oc, v, desc);
  }
  void Alerta(std::string_view id, std::string_view tag, std::string_view desc, std::string_view msg) {
    G.wAlerta(id, tag, desc, msg);
  }
  void AlertaMaximo(std::string_view id, std::string_view tag, int maximo, std::string_view desc);
  std::string UFEmitente() const;

  // Head.
  void NFref();
  template <class E>
  void Endereco(char grupo, const E& e, int pais, bool completar);
  void Local(char grupo, const TLocalNFe& l, bool completar);

  // Items.
  void Prod(TDetCollectionItem& d);
  void ProdListas(TProd& p);
  void Comb(const TComb& c);
  void Imposto(TDetCollectionItem& d);
  void ICMS(const TDetCollectionItem& d);
  void ICMSNormal(const TICMS& i);
  void ICMSSimples(const TICMS& i);
  bool Forcar938() const;
  void BlocoFCP(const TICMS& i, int oc, bool idsST);
  void BlocoFCPST(const TICMS& i, int oc);
  void BlocoFCPSTRet(const TICMS& i, int oc, std::string_view idBase, bool descricaoST);
  void BlocoEfetivo(const TICMS& i);
  void BlocoST(const TICMS& i, bool pMVASTDe2);
  void BlocoDesoneracao(const TICMS& i);
  void BlocoDesoneracaoST(const TICMS& i);
  bool CondicaoPartilha(const TICMS& i) const;
  void BlocoPartilha(const TICMS& i);
  void RetidoST(const TICMS& i, std::string_view idpST);
  void IPI(TDetCollectionItem& d);
  void II(const TDetCollectionItem& d);
  void PIS(const TDetCollectionItem& d);
  void PISST(const TDetCollectionItem& d);
  void COFINS(const TDetCollectionItem& d);
  void COFINSST(const TDetCollectionItem& d);
  void ISSQN(const TDetCollectionItem& d);
  void ICMSUFDest(const TDetCollectionItem& d);
  void ImpostoDevol(const TDetCollectionItem& d);

  // Closing groups.
  void Veiculo(std::string_view grupo, std::string_view idGrupo, const TVeiculoNFe& v,
               std::string_view idPlaca, std::string_view idUF, std::string_view idRNTC);
  template <class Lista>
  void Observacoes(const Lista& lista, std::string_view grupo, std::string_view id,
                   std::string_view idCampo, std::string_view idTexto, std::string_view desc,
                   bool aparar);

  TNFe& N;
  TGerador& G;
  const VURuNFeW::TGeradorOpcoes& O;
  bool FUsarDe4;
  const std::string& FChave;
  int FIdCSRT;
  const std::string& FCSRT;
};

// Amount tests of the layouts: "above 0" leaves negative values out.
inline bool Positivo(Currency v) { return v.raw > 0; }

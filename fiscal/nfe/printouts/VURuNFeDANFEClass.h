/*
 * Extends the general DANFE report with public option fields that already hold a default, and with
 * builders that read a note passed by const reference and return finished text or a number. Item
 * texts also take the item's index in that note. The sets of details say which fields of a
 * vehicle, medicine, weapon, fuel or batch are selected. The two tax percentage values are kept
 * private, because changing one has to respect the other.
 */
#pragma once
// The options of the A4 DANFE and the text rules that fill its item detail
// area and its additional-information box: vehicle, medicine, weapon, fuel and
// batch details of an item, approximate taxes, referenced documents,
// contingency and protocol notes, the SUFRAMA registration and the payments.
// Pure: nothing changes while texts are built.

#include <set>
#include <string>

#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuDFeDANFeReport.h"

// A forward declaration is enough because the note is only taken by reference here; a source file
// that reads its fields has to include VURuNFe.h itself.
class TNFe;

// The option enumerations live with the support library's conversions.

enum TDetVeiculo {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
  dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
  dv_cCorDENATRAN, dv_lota, dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
using TDetVeiculos = std::set<TDetVeiculo>;
using TDetMedicamentos = std::set<TDetMedicamento>;
using TDetArmamentos = std::set<TDetArmamento>;
using TDetCombustiveis = std::set<TDetCombustivel>;
using TDetRastros = std::set<TDetRastro>;

class TVURuNFeDANFEClass : public TVURuDFeDANFeReport {
 public:
  explicit TVURuNFeDANFEClass(TComponent* AOwner = nullptr) : TVURuDFeDANFeReport(AOwner) {}
  std::string ClassName() const override { return "TVURuNFeDANFEClass"; }

  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TVURuImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  // Seven of the 24 vehicle details start selected, while the four sets below start with every
  // value of their enumeration. A new enumerator stays off until it is added to the default set
  // too.
  TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF,  dc_qTemp,     dc_UFCons,
                                   dc_CIDE,     dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;
  TVURuInformacoesDePagamento ExibeCampoDePagamento = eipNunca;

  // The custom percentage is kept only while its base is the custom one.
  TVURuPercentualTributos TributosPercentual() const { return FTributosPercentual; }
  void SetTributosPercentual(TVURuPercentualTributos Value);
  double TributosPercentualPersonalizado() const { return FTributosPercentualPersonalizado; }
  void SetTributosPercentualPersonalizado(double Value);

  // Overrides a virtual of the base report, so code that holds only the base type still gets the
  // NF-e text of the item.
  std::string ManterinfAdProd(const TNFe& aNFE, int inItem) override;
  virtual std::string ManterVeiculos(const TNFe& aNFE, int inItem);
  virtual std::string ManterMedicamentos(const TNFe& aNFE, int inItem);
  virtual std::string ManterArma(const TNFe& aNFE, int inItem);
  virtual std::string ManterCombustivel(const TNFe& aNFE, int inItem);
  virtual std::string ManterRastro(const TNFe& aNFE, int inItem);
  virtual double ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom);
  virtual std::string ManterDocreferenciados(const TNFe& aNFE);
  virtual std::string ManterContingencia(const TNFe& aNFE);
  virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF);
  virtual std::string ManterValAprox(const TNFe& aNFE, int inItem);

  bool ManterColunaDesconto(double Value) const;
  std::string ManterProtocolo(const TNFe& aNFE);
  std::string ManterSuframa(const TNFe& aNFE);
  std::string ManterPagamentos(const TNFe& aNFE);
  std::string ManterInformacoesDadosAdicionais(const TNFe& aNFE);

 private:
  // The starting pair already meets the rule of the setters: the base is the products' value, not
  // the custom one, and the custom percentage is 0.
  TVURuPercentualTributos FTributosPercentual = ptValorProdutos;
  double FTributosPercentualPersonalizado = 0;
};

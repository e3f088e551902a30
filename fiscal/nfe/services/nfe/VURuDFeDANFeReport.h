#pragma once
// What the NF-e component and its note collection call on a DANFE printer: the
// note, summary, cancelled, event and voiding prints (on paper or to PDF), the
// last PDF written and the print type preset on new notes. The printers derive
// from it; this base prints nothing and names the operation it lacks.
//
// The link to the component is kept on both sides and dropped by whichever goes
// first.
//
// It also holds the options every DANFE layout shares and the rules that turn
// the note's fields into the texts printed on item lines and in the additional
// information (the Manter* family).

#include <string>

#include "VURuBase.h"
#include "VURuConversao.h"
#include "VURuDFeReport.h"

class TNFe;
struct TpagCollectionItem;

enum TVURuTributos { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

class TVURuDFeDANFeReport : public TVURuDFeReport {
 public:
  explicit TVURuDFeDANFeReport(TComponent* AOwner = nullptr) : TVURuDFeReport(AOwner) {}
  ~TVURuDFeDANFeReport() override;

  // ---- Options ----
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = true;
  TVURuTributos ImprimeTributos = trbNormal;
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  // Set by the caller before a print.
  std::string Protocolo;
  bool Cancelada = false;
  Currency vTribFed, vTribEst, vTribMun;
  std::string FonteTributos, ChaveTributos;

  // The folder of the first note (its date, issuer and model) under PathPDF.
  std::string ComporPastaPDF(const std::string& APasta) override;

  // ---- Text rules ----
  virtual std::string SeparadorDetalhamentos();
  virtual std::string ManterCodigo(const std::string& scEAN, const std::string& scProd);
  virtual std::string ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant);
  virtual std::string ManterUnidades(const std::string& sUCom, const std::string& sUTrib);
  virtual std::string ManterQuantidades(double dQCom, double dQTrib = 0);
  virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib = 0);
  virtual std::string ManterInfAdFisco(const TNFe& ANFe);
  virtual std::string TrataDocumento(const std::string& sCNPJCPF);
  virtual std::string ManterinfAdProd(const TNFe& aNFE, int inItem);
  virtual std::string ManterInfCompl(const TNFe& ANFe);
  virtual std::string ManterInfContr(const TNFe& ANFe);
  virtual std::string ManterObsFisco(const TNFe& ANFe);
  virtual std::string ManterProcreferenciado(const TNFe& ANFe);
  virtual std::string ManterVprod(double dVProd, double dvDesc);
  virtual std::string ManterCst(TVURuCRT dCRT, TVURuCSOSNIcms dCSOSN, TVURuCSTIcms dCST);
  virtual std::string ManterdvTotTrib(double dvTotTrib);
  std::string ManterXProd(const TNFe& aNFE, int inItem);

  virtual std::string ClassName() const { return "TVURuDFeDANFeReport"; }

  // A null note prints every note of the component.
  virtual void ImprimirDANFE(TNFe* NFE = nullptr);
  virtual void ImprimirDANFECancelado(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* NFE = nullptr);
  virtual void ImprimirEVENTO(TNFe* NFE = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* NFE = nullptr);

  TVURuTipoImpressao TipoDANFE = tiRetrato;
  virtual void SetTipoDANFE(TVURuTipoImpressao Value) { TipoDANFE = Value; }

  TComponent* VURuNFe() const { return FVURuNFe; }
  // Only an NF-e component links: anything else is refused and the link stays.
  void SetVURuNFe(TComponent* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  [[noreturn]] void NaoImplementado(const std::string& Operacao) const;

 private:
  TComponent* FVURuNFe = nullptr;
};

#pragma once
// The writer of the SAT network document.

#include <memory>

class TGerador;
class TGeradorOpcoes;
class TRede;

class TRedeW {
 public:
  explicit TRedeW(const TRede& ARede);
  ~TRedeW();
  TRedeW(const TRedeW&) = delete;
  TRedeW& operator=(const TRedeW&) = delete;

  TGerador& Gerador() const { return *FGerador; }
  const TRede& Rede() const { return FRede; }
  TGeradorOpcoes& Opcoes() const;

  // Writes the document into Gerador().ArquivoFormatoXML(); true when no alert.
  bool GerarXml();

 private:
  const TRede& FRede;
  std::unique_ptr<TGerador> FGerador;
};

#pragma once
// The XML-signature back ends of the stations configured for the Windows XML
// components (xsMsXml, xsMsXmlCapicom), on libxmlsec1 over OpenSSL: the node to
// sign chosen by an XPath with the caller's namespace declarations, the key
// from the certificate context of the crypt back end (or, for the CAPICOM
// variant, its certificate object and memory store), schema checks with
// libxml2. Messages and the order of the checks are those the stations know.
//
// Every document is parsed without entity substitution, DTD loading or network
// access, and one that carries a DOCTYPE is refused: the documents come from
// outside (supplier files, the tax authorities' answers).

#include <string>

#include "VURuDFeSSLClasses.h"

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
 public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

  std::string ClassName() const override { return "TDFeSSLXmlSignMsXml"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode, const std::string& SelectionNamespaces,
                      const std::string& IdSignature, const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                           const std::string& SignatureNode, const std::string& SelectionNamespaces,
                           const std::string& IdSignature, const std::string& IdAttr) override;

 protected:
  // Where the key and the certificates written into KeyInfo come from.
  virtual bool DoCapicom() const { return false; }
  std::string AssinarCom(const std::string& ConteudoXML, const std::string& docElement,
                         const std::string& SignatureNode, const std::string& SelectionNamespaces,
                         const std::string& IdSignature, const std::string& IdAttr);
};

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  using TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml;

  std::string ClassName() const override { return "TDFeSSLXmlSignMsXmlCapicom"; }

  // Refused before anything else unless the crypt back end is TDFeCapicom.
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode, const std::string& SelectionNamespaces,
                      const std::string& IdSignature, const std::string& IdAttr) override;

 protected:
  bool DoCapicom() const override { return true; }
};

// The XPath of the signature and the namespace declarations as the signers
// complete them: ".//ds:Signature" and the ds declaration put in front.
void CompletarParametrosAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces);

#pragma once
// The XML-signature back end on libxml2: the enveloped signature of a fiscal
// document (Canonical XML 1.0 of the signed element, digest and RSA signature
// through the facade's crypt back end, the certificate), its verification, and
// the check of a document against its XSD schema.
//
// Every document is parsed without entity substitution, DTD loading or network
// access, and one that carries a DOCTYPE is refused: the same parser reads
// supplier files, distribution documents and the tax authorities' answers.
// Compiled schemas are kept per file (path and modification time), since
// compiling the NF-e schema costs more than signing and validating a note.

#include <string>

#include "VURuDFeSSLClasses.h"

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL);

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode, const std::string& SelectionNamespaces,
                      const std::string& IdSignature, const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                           const std::string& SignatureNode, const std::string& SelectionNamespaces,
                           const std::string& IdSignature, const std::string& IdAttr) override;

 protected:
  // The signature element is found by local name and namespace, whatever XPath
  // and prefixes the caller passed: always "Signature" of XML Signature.
  virtual void AjustarNomesAssinatura(std::string& Nome, std::string& Namespace);

 private:
  void InicializarLibXml2();

  bool FLibXml2Inicializada = false;
};

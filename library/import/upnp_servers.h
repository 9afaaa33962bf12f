// The UPnP media servers that the agent currently sees, in the order they came; discovery starts
// with LoadServerList and goes on until the last UPnP controller of the process is destroyed.
#pragma once

#include "library/storage/upnp_server_info.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>

class CUPnPControler;
struct UPnPDeviceInfo;

class QVXUPnPServer {
public:
    QVXUPnPServer() = default;
    QVXUPnPServer(const QVXUPnPServer&) = default;
    QVXUPnPServer& operator=(const QVXUPnPServer&) = default;
    virtual ~QVXUPnPServer() = default;

    QPixmap getPixmapSmall() { return thumbnail; }
    void saveMemory() { thumbnail = QPixmap(); }
    QStringList getPhotoFileTagList() { return {}; }

    DBUPnPServerInfo serverInfo;
    QStringList tags;  // always empty
    QPixmap thumbnail;  // nothing sets it
};

Q_DECLARE_METATYPE(QVXUPnPServer*)

class QVXUPnPServers : public QObject {
    Q_OBJECT

public:
    explicit QVXUPnPServers(QObject* parent = nullptr);
    ~QVXUPnPServers() override;

    // Starts discovery.
    void LoadServerList();

    // Lists a copy of the server; true.
    bool addPhotoFile(QVXUPnPServer* server);
    // Copies the server over the listed one of the same handle; true.
    bool updatePhotoFile(QVXUPnPServer* server);
    // Takes the listed server of the same handle out of the list (it lives on until the collection
    // goes, for views that still point to it); true.
    bool deletePhotoFile(QVXUPnPServer* server);

    int photoFilesCount();
    QVXUPnPServer* getPhotoFile(int index);
    QVXUPnPServer* getServerByHandle(void* handle);
    QStringList getAllPhotoFilesTagList() { return {}; }

    void lockBuffer() { m_buffer.lock(); }
    void unlockBuffer() { m_buffer.unlock(); }
    void copyBuffer(QList<QVXUPnPServer*>& servers);
    void copyBuffer(QVector<QVXUPnPServer*>& servers);

signals:
    void photoFileAdded(int index, QVXUPnPServer* server);
    void photoFileUpdated(int index, QVXUPnPServer* server);
    void photoFileDeleted(QVXUPnPServer* server);

protected:
    void customEvent(QEvent* event) override;

private:
    void _MediaServerChanged(const UPnPDeviceInfo* record, int appeared);
    int indexOfHandle(void* handle);
    void clearPhotoFiles();

    QList<QVXUPnPServer*> m_items;
    std::mutex m_buffer;
    std::unique_ptr<CUPnPControler> m_controler;
    std::vector<std::unique_ptr<QVXUPnPServer>> m_removed;  // taken out of the list, freed with the collection
};

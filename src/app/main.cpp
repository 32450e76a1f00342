#include "app/zuffApp.h"

int main()
{
    zuffApp* app = new zuffApp();
    app->Run();
    delete app;
    return 0;
}
